// The top band and message lines of the estimate and stock screens at their own design places:
// the frame lays them out for every screen alike, these screens move them where their design has
// them.
#pragma once

#include "frame/screenframe.h"

namespace term {

struct TopBand {
    double job;                          // job label left (top 120)
    double title, titleWidth;            // title label left and width
    double boxLeft, boxRight;            // white box round the title, 60 to 420
    double hiduke, date, time;           // "日付", lblDate, lblTime
    double war;                          // lblWar left (input screens; top 480, width 2415)
    double promptLeft, promptWidth;      // lblError / lblMsg at top 5580
};

inline void placeTopBand(TerminalScreen& screen, const TopBand& band)
{
    constexpr double Top = 120, Height = 255;
    screen.jobLabel().move(band.job, Top, 1095, Height);
    screen.titleLabel().move(band.title, Top, band.titleWidth, Height);
    const auto line = [&](const char* name, double x1, double y1, double x2, double y2) {
        if (auto* l = dynamic_cast<forms::Line*>(screen.control(QString::fromLatin1(name)))) {
            l->setX1(x1);
            l->setY1(y1);
            l->setX2(x2);
            l->setY2(y2);
        }
    };
    line("linTitleTop", band.boxLeft, 60, band.boxRight, 60);
    line("linTitleBottom", band.boxLeft, 420, band.boxRight, 420);
    line("linTitleLeft", band.boxLeft, 60, band.boxLeft, 420);
    line("linTitleRight", band.boxRight, 60, band.boxRight, 420);
    if (forms::Control* hiduke = screen.control(QStringLiteral("lblHiduke")))
        hiduke->move(band.hiduke, Top, 495, Height);
    screen.lblDate().move(band.date, Top, 975, Height);
    screen.lblDate().setAlignment(forms::align::Center);
    screen.lblTime().move(band.time, Top, 735, Height);
    screen.lblTime().setAlignment(forms::align::Center);
    if (forms::Label* war = screen.lblWar()) {
        war->move(band.war, 480, 2415, Height);
        war->setAlignment(forms::align::Center);
    }
    screen.promptLabel().move(band.promptLeft, 5580, band.promptWidth, Height);
    screen.promptLabel().setAlignment(forms::align::Center);
    screen.lblError2().move(0, 5880, 9615, Height);
    screen.lblError2().setAlignment(forms::align::Center);
}

}  // namespace term
