// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <functional>

class QWidget;

// The open panel of the recipe import, shared by File ▸ Import… and the recipe browser's Import
// item: "Choose Files To Import", several files at once, no folders, only the recipe files the
// import reads (rec, xml, zmr, zm2). Tests put a chooser of their own in its place.
namespace ImportPanel
{

using Chooser = std::function<QStringList(QWidget *parent)>;

// The chosen files' paths; empty when the brewer cancels.
QStringList chooseFiles(QWidget *parent);
// Replaces the panel; an empty chooser restores it.
void setChooser(Chooser chooser);

} // namespace ImportPanel
