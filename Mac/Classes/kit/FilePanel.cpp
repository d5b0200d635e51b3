// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/FilePanel.h"

#include "kit/ProgramStrings.h"
#include "platform/AlertService.h"
#include "platform/ReadablePaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

namespace
{

QString text(const char *key)
{
    return ProgramStrings::text(QString::fromUtf8(key));
}

constexpr int PathRole = Qt::UserRole;
constexpr int FolderRole = Qt::UserRole + 1;

// The folder the last panel of this run was in: the next one opens there.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

FilePanel::FilePanel(QWidget *parent, const QString &caption)
    : QFileDialog(parent, caption)
{
    // Not the folder the program was started from, where Qt would open it: the home folder, or
    // where the last panel was. A caller that knows a better place sets it afterwards.
    setDirectory(
        !lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir() ? lastFolder() : QDir::homePath());
    connect(this, &QFileDialog::directoryEntered, this, &FilePanel::listUnlisted);
    connect(this, &QFileDialog::directoryEntered, this, [](const QString &folder) { lastFolder() = folder; });
    connect(this, &QFileDialog::filterSelected, this, &FilePanel::listUnlisted);
}

QString FilePanel::chooseFolder(QWidget *parent, const QString &caption, Options options)
{
    FilePanel panel(parent, caption);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOptions(options | QFileDialog::ShowDirsOnly);
    if (panel.exec() != QDialog::Accepted)
        return QString();
    return panel.chosenPaths().value(0);
}

void FilePanel::accept()
{
    const bool saving = acceptMode() == QFileDialog::AcceptSave;
    QStringList chosen;
    bool asGiven = true;
    for (const QUrl &url : selectedUrls()) {
        const ReadablePaths::Choice choice = ReadablePaths::choose(url, saving);
        if (choice.outcome == ReadablePaths::Choice::Outcome::Ambiguous) {
            AlertService::show(text("Names That Read Alike"),
                text("More than one entry of \u201c%1\u201d reads as \u201c%2\u201d: their names are not "
                     "UTF-8 and "
                     "differ only where they are not, so the name does not say which is meant.")
                        .arg(choice.folder, choice.name)
                    + u' '
                    + (m_unlisted ? text("Choose it among the names below the list.")
                                  : text("Rename one of them to choose it.")),
                { text("OK") }, AlertService::Style::Warning);
            return;
        }
        asGiven = asGiven && choice.outcome == ReadablePaths::Choice::Outcome::AsGiven;
        chosen << choice.path;
    }
    m_chosen = chosen;
    lastFolder() = directory().absolutePath();
    if (asGiven) {
        // The panel's own checks: a folder typed in an open panel is entered, a file replaced is confirmed.
        QFileDialog::accept();
        return;
    }
    if (chosen.size() == 1 && fileMode() != QFileDialog::Directory && QFileInfo(chosen[0]).isDir()) {
        m_chosen.clear();
        setDirectory(chosen[0]);
        listUnlisted();
        return;
    }
    if (saving && chosen.size() == 1 && QFileInfo::exists(chosen[0])
        && !testOption(QFileDialog::DontConfirmOverwrite)
        && QMessageBox::warning(this, windowTitle(),
               text("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(chosen[0]).fileName()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes) {
        m_chosen.clear();
        return;
    }
    QDialog::accept();
}

void FilePanel::showEvent(QShowEvent *event)
{
    addUnlistedRow();
    listUnlisted();
    QFileDialog::showEvent(event);
}

// Only Qt's own panel has a layout to add to; a panel of the desktop's lists every name itself.
void FilePanel::addUnlistedRow()
{
    auto *grid = qobject_cast<QGridLayout *>(layout());
    if (m_unlisted || !grid)
        return;
    m_unlisted = new QWidget(this);
    auto *row = new QHBoxLayout(m_unlisted);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(text("Names not UTF-8, not in the list:"), m_unlisted);
    m_names = new QComboBox(m_unlisted);
    m_names->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_names->setMinimumContentsLength(24);
    m_open = new QPushButton(m_unlisted);
    label->setBuddy(m_names);
    row->addWidget(label);
    row->addWidget(m_names, 1);
    row->addWidget(m_open);
    grid->addWidget(m_unlisted, grid->rowCount(), 0, 1, grid->columnCount());
    connect(m_open, &QPushButton::clicked, this, &FilePanel::openUnlisted);
    // However the panel changes folder (a typed path, back, up, the folder list), its model follows.
    if (auto *model = findChild<QFileSystemModel *>())
        connect(model, &QFileSystemModel::rootPathChanged, this, &FilePanel::listUnlisted);
    connect(m_names, &QComboBox::currentIndexChanged, this, &FilePanel::nameUnlistedButton);
    m_unlisted->hide();
}

bool FilePanel::offers(const QByteArray &name, bool folder) const
{
    if (name.startsWith('.') && !(filter() & QDir::Hidden))
        return false;
    if (folder)
        return true;
    // A file is offered only where one is opened, and only of the kinds the panel shows.
    if (acceptMode() == QFileDialog::AcceptSave || fileMode() == QFileDialog::Directory)
        return false;
    QString patterns = selectedNameFilter();
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    if (const QRegularExpressionMatch match = inParentheses.match(patterns); match.hasMatch())
        patterns = match.captured(1);
    const QStringList list = patterns.split(u' ', Qt::SkipEmptyParts);
    return list.isEmpty() || QDir::match(list, QFile::decodeName(name));
}

void FilePanel::listUnlisted()
{
    if (!m_unlisted)
        return;
    const QByteArray folder = QFile::encodeName(directory().absolutePath());
    m_names->clear();
    for (const ReadablePaths::Entry &entry : ReadablePaths::entriesNotText(folder)) {
        if (!offers(entry.name, entry.folder))
            continue;
        m_names->addItem(
            ReadablePaths::shownName(entry.name) + (entry.folder ? QStringLiteral("/") : QString()));
        m_names->setItemData(m_names->count() - 1, folder + '/' + entry.name, PathRole);
        m_names->setItemData(m_names->count() - 1, entry.folder, FolderRole);
    }
    nameUnlistedButton();
    m_unlisted->setVisible(m_names->count() > 0);
}

// The button says what it does with the name chosen: a folder is opened, a file chosen.
void FilePanel::nameUnlistedButton()
{
    m_open->setText(m_names->currentData(FolderRole).toBool() ? text("Open Folder") : text("Choose"));
}

void FilePanel::openUnlisted()
{
    const QByteArray native = m_names->currentData(PathRole).toByteArray();
    if (native.isEmpty())
        return;
    const QString path = ReadablePaths::forNativePath(native);
    if (m_names->currentData(FolderRole).toBool()) {
        setDirectory(path);
        listUnlisted();
        return;
    }
    m_chosen = { path };
    QDialog::accept();
}
