// The solid parts of every cell kind, tested against a ball. An object of
// 2x2 cells is tested quarter by quarter, each quarter with its own cell's
// centre; the right-column and bottom-row bits of the kind word tell which
// quarter a cell is.
#pragma once

#include <cstdint>
#include <deque>

#include "game/ball/Contact.h"
#include "game/play/StageMap.h"

// Bars are solid while frame tick % 180 is at least this.
constexpr std::uint32_t BAR_PERIOD = 180;
constexpr std::uint32_t BAR_CLOSED_FROM = 120;

// Appends one contact per surface of cell (column, row) that a ball at p
// moving with velocity v touches, in the shape's test order. Faces the ball
// moves away from are not tested.
void AppendCellContacts(const StageCell& cell, int column, int row, BoardVector p, BoardVector v,
                        std::uint32_t frameTick, std::deque<Contact>* queue);
