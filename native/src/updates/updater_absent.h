// A build without the self-updater (GYROLUNE_UPDATER=OFF, as distribution packages are built,
// which update through the package manager): what every step of an update answers.
#pragma once

#include "util/result.h"

namespace gyrolune::updates {

inline Error updater_absent() {
    return fail("这个版本不带自动更新：请用安装它的软件包管理器更新 GyroLune",
                ErrorKind::not_configured);
}

}  // namespace gyrolune::updates
