#pragma once
// Opening and closing of one child's account, apart from its window: the claim, the work file
// and the copy-out when the window opens; the write-back and, when it fails, the choice between
// staying and leaving without writing when the window closes.
#include <string>

#include "accounts/work_copy.h"

namespace kirav::accounts {

class AccountSession {
 public:
  AccountSession() = default;
  ~AccountSession();
  AccountSession(const AccountSession&) = delete;
  AccountSession& operator=(const AccountSession&) = delete;

  // Claims the account of the card KARTON stands on, names the work file (DBradna) and copies
  // the rows of xsifra out. True: RACUN open, selected, on its first row. False: the notice or
  // error box has been shown and nothing is open or claimed.
  bool open(const std::string& xsifra);

  // The write-back. When it fails, the question whether to leave without writing: "no" keeps
  // the work copy open and selected (false: the window stays); "yes" drops the edits. True:
  // the work copy is closed and erased and the claim released.
  bool close();

  const std::string& DBradna() const { return DBradna_; }  // full path of the work file

 private:
  void finish();

  std::string DBradna_;
  AccountClaim claim_;
};

}  // namespace kirav::accounts
