// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWGeneralPurposeMasterViewController.h"

// One list class for the five ingredient libraries (fermentables, hops, other ingredients,
// yeasts, waters), told apart by ingredientType ("Fermentable", "Hop", "Other", "Yeast", or
// empty for waters), which chooses the action menu, the row height and the row subtitle. It also
// exports the selected ingredients as an ingredient pack.
class BRWIngredientMasterViewController : public BRWGeneralPurposeMasterViewController
{
    Q_OBJECT
public:
    using BRWGeneralPurposeMasterViewController::BRWGeneralPurposeMasterViewController;

    QString ingredientType() const { return m_ingredientType; }
    void setIngredientType(const QString &type) { m_ingredientType = type; }

    // Asks for an ".ing" file and exports the selected items into it.
    void exportSelection();
    // The export itself, once a path is known (file type 3, ING).
    void exportSelectionToPath(const QString &path);
    // The subtitle of a yeast row: "Liquid Ale Yeast, Attenuation: 75.0 %" (localized words).
    static QString yeastSubtitle(const Value &yeast);

    // Waters: the recipes that use them; ingredients: the order lines that go with them.
    QString deleteConsequences(const Value &items) override;

protected:
    void awakeFromNib() override;
    QString subtitleForItem(const Value &item) const override;

private:
    QString m_ingredientType;
};
