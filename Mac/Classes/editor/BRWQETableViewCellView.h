// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QSlider;

// One row of a quick editor: the addition's name, a line of details, its value as text and the
// slider that sets it. The slider works in tenths so that shares and bitterness move smoothly;
// sliderValue() and the maximum are in whole units.
class BRWQETableViewCellView : public QWidget
{
    Q_OBJECT
public:
    explicit BRWQETableViewCellView(QWidget *parent = nullptr);

    QLabel *titleTextField() const { return m_title; }
    QLabel *subtitleTextField() const { return m_subtitle; }
    QLineEdit *valueTextField() const { return m_value; }
    QSlider *slider() const { return m_slider; }

    double sliderValue() const;
    void setSliderValue(double value);
    double sliderMaximum() const;
    void setSliderMaximum(double maximum);
    void setSliderMinimum(double minimum);
    double sliderMinimum() const;

    static constexpr int kTenths = 10;

private:
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLineEdit *m_value = nullptr;
    QSlider *m_slider = nullptr;
};
