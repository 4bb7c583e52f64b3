#include "core/ui/shell.h"

namespace core {
namespace {
Shell* g_shell = nullptr;
}  // namespace

Shell* CurrentShell() { return g_shell; }
void SetShell(Shell* shell) { g_shell = shell; }

}  // namespace core
