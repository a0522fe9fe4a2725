#pragma once
#include <QString>

namespace wgversion {
// The project version ("0.1").
QString number();
// The git commit the build was made from; empty for a build outside a checkout.
QString commit();
// "0.1 (git 1a2b3c4d5e6f)", or "0.1" without a commit.
QString text();
}
