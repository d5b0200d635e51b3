// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/rec/BRWRecFile.h"

Value BRWRecFile::parseFileData(const QByteArray &) { return Value(); }
