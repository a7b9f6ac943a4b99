/*
 * Moves or widens a control's layout by the twips its column gains; a control in neither column
 * comes back unchanged.
 */
#include "app/box_fit.h"

namespace kalvero {

namespace {

// Compares addresses, not values: a copy of a layout, such as an earlier result, belongs to no
// column.
bool InTimesColumn(const ControlLayout& control) {
    return &control == &Label1 || &control == &Start || &control == &Label4 || &control == &Channel ||
           &control == &Label3 || &control == &Stopp;
}

bool InClockColumn(const ControlLayout& control) {
    return &control == &Label2 || &control == &Clock || &control == &Command1;
}

}  // namespace

ControlLayout Widened(const ControlLayout& control, Widening widening) {
    ControlLayout placed = control;
    if (InTimesColumn(control)) placed.width += widening.times;
    if (InClockColumn(control)) {
        placed.left += widening.times;
        placed.width += widening.clock;
    }
    return placed;
}

}  // namespace kalvero
