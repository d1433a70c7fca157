/*
 * Starts a tool through GLib without waiting for it or asking for error details.
 */
#include <glib.h>
bool runTool()
{
    return g_spawn_command_line_async("tool", nullptr);
}
