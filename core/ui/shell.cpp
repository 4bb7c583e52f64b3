#include "core/ui/shell.h"

namespace core {
namespace {
Shell* g_shell = nullptr;
}  // namespace

Shell* CurrentShell() { return g_shell; }

QString CommandElementName(const QString& controlName, int index) {
  return index < 0 ? controlName : QStringLiteral("%1(%2)").arg(controlName).arg(index);
}
void SetShell(Shell* shell) { g_shell = shell; }

}  // namespace core
