// gmlx_sample_data <output folder>: writes the sample sessions, their track
// and the factory workspaces (see SampleData.h).
#include "sample/SampleData.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: gmlx_sample_data <output folder>\n";
        return 2;
    }
    QString error;
    if (!SampleData::write(args.at(1), &error)) {
        err << "gmlx_sample_data: " << error << '\n';
        return 1;
    }
    return 0;
}
