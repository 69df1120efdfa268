#pragma once

// Card-type rights: ACCESSMARK per card type (UserAccessCard), bits below. The users layer
// keeps the operator's rights; the device worker gets them with its job.
namespace CardRight {
constexpr int Issue = 1;
constexpr int Modify = 2;
constexpr int Erase = 4;
constexpr int Read = 8;
} // namespace CardRight
constexpr int CardRightsSize = 24;
