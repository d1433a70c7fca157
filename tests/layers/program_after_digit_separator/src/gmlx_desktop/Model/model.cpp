/*
 * Adds the result of a shell command to 3000, written with digit separators.
 */
#include <cstdlib>
int listing()
{
    return 1'000 + system("ls") + 2'000;
}
