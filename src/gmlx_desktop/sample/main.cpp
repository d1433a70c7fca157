// gmlx_sample_data <output folder>: writes the sample sessions, their videos,
// their track and the factory workspaces (see SampleData.h).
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
    bool videosSkipped = false;
    if (!SampleData::write(args.at(1), &error, &videosSkipped)) {
        err << "gmlx_sample_data: " << error << '\n';
        return 1;
    }
    if (videosSkipped)
        err << "gmlx_sample_data: gst-launch-1.0 is missing, the session videos were skipped "
               "(run scripts/install-deps.sh)\n";
    return 0;
}
