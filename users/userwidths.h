#pragma once
// The widths of a user's texts in T_USER, one list read by the edit boxes and by the
// storage.
namespace userWidths {

constexpr int Login = 30;
constexpr int PelnaNazwa = 50;

}  // namespace userWidths
