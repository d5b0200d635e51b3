// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ImportPanel.h"

#include "kit/ProgramStrings.h"
#include "platform/ReadablePaths.h"

#include <QFileDialog>

namespace
{

ImportPanel::Chooser &chooser()
{
    static ImportPanel::Chooser instance;
    return instance;
}

} // namespace

QStringList ImportPanel::chooseFiles(QWidget *parent)
{
    if (chooser())
        return chooser()(parent);
    QFileDialog panel(parent, ProgramStrings::text(QStringLiteral("Choose Files To Import")));
    panel.setFileMode(QFileDialog::ExistingFiles);
    panel.setOption(QFileDialog::ReadOnly, true);
    panel.setNameFilter(ProgramStrings::text(QStringLiteral("Recipe files (*.rec *.xml *.zmr *.zm2)")));
    // A free-standing panel, not a sheet on the window.
    panel.setWindowModality(Qt::ApplicationModal);
    if (panel.exec() != QDialog::Accepted)
        return {};
    QStringList chosen;
    for (const QString &path : panel.selectedFiles())
        chosen << ReadablePaths::forChosenPath(path);
    return chosen;
}

void ImportPanel::setChooser(Chooser replacement)
{
    chooser() = std::move(replacement);
}
