#pragma once
// The register window: the hub of all per-child work. While it is shown it holds KARTON (three
// orders, K_IME controlling) and FINANS (F_VEZA) open shared; the child under the browse cursor
// is the current record of the alias KARTON, and every button works on that area. On an empty
// list the buttons that need a child ("Briši karton", "Upis u karton", "Beleške o detetu",
// "Izmena vaspitača") only say "Nije izabrano dete" in the message line. The window owns its
// theme and hands it by reference to the windows it opens.
namespace kirav::registar {

// Opens, shows and closes the register window; returns when it has closed, or at once (after
// the table busy notice) when its tables cannot be opened.
void REGISTAR_BROWSER();

}  // namespace kirav::registar
