// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/rec/BRWRecFile.h"

QByteArray BRWRecFile::dataForRecipe(const Value &) { return QByteArray(); }
