// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ZymoraApplication.h"

int main(int argc, char *argv[])
{
    return ZymoraApplication::run(argc, argv);
}
