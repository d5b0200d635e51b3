// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class BRWLocation;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
struct Notification;

// The preferences window: three panes (General, Units, Hops) chosen from a toolbar. Most controls
// edit a user default directly (BRWPrefPanes builds them); the window itself finds the altitude
// of the brewery through the location service or takes a typed one, turns it into the boiling
// point of water, and connects the automatic-update checkbox to the updater (not on Linux, where
// the package manager brings new versions). Closing the window only hides it; the application
// keeps one for the whole run.
class BRWPrefController : public QMainWindow
{
    Q_OBJECT
public:
    explicit BRWPrefController(QWidget *parent = nullptr);
    // A given location service (owned from now on), as tests use.
    BRWPrefController(BRWLocation *locationFetcher, QWidget *parent = nullptr);
    ~BRWPrefController() override;

    // The choice lists; an entry's position is the value stored in its default.
    static QStringList unitSystem();
    static QStringList temperatures();
    static QStringList gravitys();
    static QStringList colors();
    static QStringList hopForms();
    static QStringList hopFormulas();
    static QStringList colorFormulas();
    static QStringList styleGuidelines();

    // "General", "Units" or "Hops".
    void changePane(const QString &identifier);
    QString currentPane() const;
    void updateBoilingPointDisplay();
    void findLocation();
    void altitudeChanged();
    void changeUpdateState(bool on);

    QLineEdit *altitudeTextField() const { return m_altitudeTextField; }
    QLabel *boilingPointTextField() const { return m_boilingPointTextField; }
    // None on Linux.
    QCheckBox *updateCheckbox() const { return m_updateCheckbox; }
    QWidget *pane(const QString &identifier) const;

private:
    void build();
    void locationChanged(const Notification &notification);
    void locationChangeFailed();
    void storeAltitude(const QString &metres);
    QWidget *makeGeneralPane();

    BRWLocation *m_locationFetcher = nullptr;
    QStackedWidget *m_tabView = nullptr;
    QList<QAction *> m_paneActions;
    QLineEdit *m_altitudeTextField = nullptr;
    QLabel *m_boilingPointTextField = nullptr;
    QPushButton *m_altitudeButton = nullptr;
    QCheckBox *m_updateCheckbox = nullptr;
};
