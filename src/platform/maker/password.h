#pragma once
// The operator password check by its name.
namespace kirav {

// Operator password check for a level (1: card changes and charge runs; 3: year-end work);
// levels are independent. True = allowed. There is no built-in password: a level that has
// never had one asks the operator to set it (entered twice, masked), says that it has been
// set, and allows; setting level 3 for the first time first asks for level 1 when level 1 has
// a password. A wrong password is told in the error box "Pogrešna lozinka." before false is
// returned; a cancel returns false without a message. A passwords file that cannot be read or
// parsed refuses with an error box naming it. The password is never logged, shown or stored in
// the clear (files/passwords.h).
bool C__SIFRA(int level);

}  // namespace kirav
