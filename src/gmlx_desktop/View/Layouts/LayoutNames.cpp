#include "View/Layouts/LayoutNames.h"

#include "View/Gadget/GadgetNames.h"

#include <QSet>

#include <algorithm>

namespace LayoutNames {

QString proposeGadgetName(const QString& kindName, const QStringList& titles)
{
    QSet<qint64> taken;
    for (const QString& title : titles) {
        if (!title.contains(kindName, Qt::CaseSensitive))
            continue;
        const QString bare = GadgetNames::withoutLapSuffix(title);
        if (bare == kindName) {
            taken.insert(0);
            continue;
        }
        const int underscore = bare.lastIndexOf(QLatin1Char('_'));
        if (underscore < 0)
            continue;
        bool ok = false;
        const qint64 number = bare.mid(underscore + 1).toLongLong(&ok, 10);
        if (ok)
            taken.insert(number);
    }
    // The smallest free number from 0: a gap below the largest number taken,
    // else one past it. The search is bounded by the number of titles,
    // whatever the numbers are. With only negative numbers taken there is no
    // number below the largest to search, and one past it is proposed.
    qint64 n = 0;
    if (!taken.isEmpty()) {
        const qint64 largest = *std::max_element(taken.cbegin(), taken.cend());
        if (largest < 0)
            n = largest + 1;
    }
    while (taken.contains(n))
        ++n;
    return n == 0 ? kindName : kindName + QLatin1Char('_') + QString::number(n);
}

} // namespace LayoutNames
