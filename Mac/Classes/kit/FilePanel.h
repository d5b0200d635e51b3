// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// Every open and save panel of the program: Qt's own file panel, answering paths that open what the
// brewer chose even when a name on the way is not UTF-8. Qt's listing leaves such names out, so when
// the folder shown holds any, a row below the list offers them (each byte that is no text written
// as \xFF): a folder among them is opened, a file chosen. A name typed or answered with U+FFFD for
// those bytes is matched to the one entry that reads so; two entries that read alike are named in
// an alert and neither is guessed at.
class FilePanel : public QFileDialog
{
    Q_OBJECT
public:
    FilePanel(QWidget *parent, const QString &caption);

    // What was chosen, each path opening its file or folder; empty until the panel is accepted.
    QStringList chosenPaths() const { return m_chosen; }
    // A panel of folders only, run to its end: the chosen folder, or empty when cancelled.
    static QString chooseFolder(QWidget *parent, const QString &caption, Options options = {});

    // The row of names not listed, for tests: hidden when the folder holds none.
    QWidget *unlistedRow() const { return m_unlisted; }
    QComboBox *unlistedNames() const { return m_names; }
    QPushButton *unlistedButton() const { return m_open; }

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addUnlistedRow();
    void listUnlisted();
    void openUnlisted();
    void nameUnlistedButton();
    bool offers(const QByteArray &name, bool folder) const;

    QStringList m_chosen;
    QWidget *m_unlisted = nullptr;
    QComboBox *m_names = nullptr;
    QPushButton *m_open = nullptr;
};
