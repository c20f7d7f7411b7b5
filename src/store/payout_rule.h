#pragma once

namespace tevora {

enum class TicketKind {
    Straight,     // the digits in their order
    Box,          // the digits in any order
    SetStraight,  // a set ticket (half straight, half box) hit in order
    SetBox,       // a set ticket hit in another order
    Mini,         // N3 only: the last two digits in order
};

}  // namespace tevora
