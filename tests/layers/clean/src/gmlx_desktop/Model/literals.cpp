/*
 * Returns literals only: count() gives 1018, which is 1000 plus an 18-character string.
 */
#include <QString>
int count()
{
    return 1'000 + QStringLiteral("it's no system (x)").size();
}
const char* help()
{
    return R"x( ") system (" )x";
}
