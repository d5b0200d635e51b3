// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

#include <optional>
#include <vector>

class BRWTickMark;
class QComboBox;
class QLabel;

// One entry of the style menu: a style and the guideline set it comes from.
struct BRWStyleCellControllerLookupItem {
    int guidelineSource = 0;
    Value style;
    static BRWStyleCellControllerLookupItem lookupItemWithStyle(const Value &style, int source)
    {
        return { source, style };
    }
};

// The cell that chooses the beer style from the guideline sets and shows, for the chosen style, the
// ranges of gravity, colour, alcohol and bitterness, each with a mark saying whether the recipe's
// expected value lies inside. A recipe whose style belongs to another set than the preferred one
// shows that style under its own set's heading above the preferred set's list.
class BRWStyleCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWStyleCellController(BRWWindowController *windowController, QWidget *parent = nullptr);

    QComboBox *stylePopUp() const { return m_stylePopUp; }
    QLabel *ogTextField() const { return m_ogTextField; }
    QLabel *ibuTextField() const { return m_ibuTextField; }
    QLabel *colorTextField() const { return m_colorTextField; }
    BRWTickMark *ogTickbox() const { return m_ogTickbox; }
    // Parallel to the pop-up's items; none for separators and headings.
    const std::vector<std::optional<BRWStyleCellControllerLookupItem>> &styleLookup() const
    {
        return m_styleLookup;
    }

    void prepareCell() override;
    void updateCell() override;
    // The pop-up's action: the chosen style goes into the recipe.
    void selectionChanged();

    // The image a range mark shows for a value: "" when the range is given as "0", "Unticked12"
    // unless min − tolerance < value ≤ max + tolerance (a maximum ending in "+" has no top).
    static QString tickImageName(
        float value, const QString &minimum, const QString &maximum, float tolerance);
    void setStyleTickbox(BRWTickMark *tick, const QString &key, const QString &minimum,
        const QString &maximum, float roundingTolerance);
    using Display = QString (*)(const Value &);
    static QString styleGuidelineString(
        const QString &format, const QString &minimum, const QString &maximum, Display transformer);

private:
    void addRangeRow(class QGridLayout *grid, int row, const char *label, QLabel *&text, BRWTickMark *&tick);
    void addLookup(const QString &title, const std::optional<BRWStyleCellControllerLookupItem> &entry,
        bool heading = false);
    void addSeparator();

    QComboBox *m_stylePopUp = nullptr;
    QLabel *m_ogTextField = nullptr;
    QLabel *m_fgTextField = nullptr;
    QLabel *m_abvField = nullptr;
    QLabel *m_ibuTextField = nullptr;
    QLabel *m_colorTextField = nullptr;
    BRWTickMark *m_ogTickbox = nullptr;
    BRWTickMark *m_fgTickbox = nullptr;
    BRWTickMark *m_abvTickbox = nullptr;
    BRWTickMark *m_ibuTickbox = nullptr;
    BRWTickMark *m_colorTickbox = nullptr;
    std::vector<std::optional<BRWStyleCellControllerLookupItem>> m_styleLookup;
};
