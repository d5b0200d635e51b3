// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the program loads by name from its resources: HTML templates, the shipped library and
// style lists, the example recipes, strings and images. Callers name a resource and its type
// (the file extension) and never build resource paths themselves, so an installed copy and a
// build tree find the same files.
class Bundle
{
public:
    // The resources folder: the environment variable ZYMORA_RESOURCES_DIR when set (tests and
    // tools point it elsewhere), else <folder of the executable>/../share/zymora/Resources when
    // that exists (an installed copy), else the source tree's Resources folder.
    static QString resourcesDirectory();

    // The full path of "<name>.<type>" (type without the dot; empty when the name carries its
    // extension), found in the resources folder itself first, then in its subfolders ("templates",
    // "lists", ...), shallower before deeper and in name order. An empty string when there is
    // none, or when the name would lead outside the resources folder.
    static QString pathForResource(const QString &name, const QString &type);
};
