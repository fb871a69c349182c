#pragma once

#include <QString>

// The system's reason for a failure, from its errno, in Portuguese whatever the user's locale:
// the C library's own translation when this machine has a pt_BR locale and the library's
// catalogue for it, the tool's own words for the common reasons otherwise, and for any other
// the number ("erro 123 do sistema"), never the library's English text.
QString motivoDoSistema(int codigo);
