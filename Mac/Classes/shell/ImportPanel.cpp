// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ImportPanel.h"

#include "kit/FilePanel.h"
#include "kit/ProgramStrings.h"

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
    FilePanel panel(parent, ProgramStrings::text(QStringLiteral("Choose Files To Import")));
    panel.setFileMode(QFileDialog::ExistingFiles);
    panel.setOption(QFileDialog::ReadOnly, true);
    panel.setNameFilter(ProgramStrings::text(QStringLiteral("Recipe files (*.rec *.xml *.zmr *.zm2)")));
    // A free-standing panel, not a sheet on the window.
    panel.setWindowModality(Qt::ApplicationModal);
    if (panel.exec() != QDialog::Accepted)
        return {};
    return panel.chosenPaths();
}

void ImportPanel::setChooser(Chooser replacement)
{
    chooser() = std::move(replacement);
}
