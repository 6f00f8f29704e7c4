#pragma once
#include <QImage>

namespace rpt {
// The equipment supplier's logo printed on the run tickets and the kiosk
// ticket. Drawn rather than shipped as a file, so a ticket never lacks it.
// 1024 x 200 pixels (256 x 50 design units at 4x); the image item fits it.
QImage supplierLogo();
}  // namespace rpt
