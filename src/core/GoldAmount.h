// The one type of every amount of gold: wallet, counters, loads, capacities, prices and payments.
#pragma once

// A double holds every whole amount exactly up to 2^53 and keeps 15-16 significant digits
// beyond, so at any size the tower reaches (about 1e30) a price of 16 or a cook's load still
// moves the wallet; a float lost both below half of its last place (a 16 at 1e12).
using GoldAmount = double;
