/*
 * Adds a shell command's result to the code of the quote character in a raw string.
 */
#include <cstdlib>
int listing()
{
    return R"x(")x"[0] + system("ls");
}
