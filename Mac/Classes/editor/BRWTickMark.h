// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// The small mark beside a style range: the image "Ticked12" (the recipe's value lies in the
// range), "Unticked12" (it does not) or no image (the style gives no range).
class BRWTickMark : public QLabel
{
    Q_OBJECT
public:
    explicit BRWTickMark(QWidget *parent = nullptr);

    QString imageName() const { return m_imageName; }
    // "Ticked12", "Unticked12", or "" for no image.
    void setImageNamed(const QString &name);

private:
    QString m_imageName;
};
