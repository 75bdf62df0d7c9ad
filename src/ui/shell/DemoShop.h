#pragma once

#include <QString>
#include <optional>

class Prompter;

// `--demo DIR`: a sample salon in a new data folder, for a first look at the program.
namespace DemoShop {

// Asks for the administrator's password as the first start does, then generates the shop. The
// exit code when the program should end instead of going on to the login (cancelled, refused
// or failed); nothing when the shop is ready.
std::optional<int> create(const QString &dataDir, Prompter &prompter);

}
