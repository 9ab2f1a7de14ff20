// Placeholder while the B-tree lands: every call reports that indexes are not available yet.
#include "platform/xbase/ntx.h"

#include "platform/xbase/error.h"

namespace kirav::xbase {

struct NtxIndex::Impl {
  std::string path;
};

namespace {
[[noreturn]] void notYet(const std::string& path) {
  throw Error(path, "index", 0, "NTX indexes are not available yet");
}
}  // namespace

void buildNtx(const std::string& path, const NtxSpec&, const NtxKeys&) { notYet(path); }
std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& path, Mode) { notYet(path); }
NtxIndex::NtxIndex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NtxIndex::~NtxIndex() = default;
const std::string& NtxIndex::path() const { return impl_->path; }
const std::string& NtxIndex::expression() const { notYet(impl_->path); }
size_t NtxIndex::keyLength() const { notYet(impl_->path); }
int NtxIndex::decimals() const { notYet(impl_->path); }
bool NtxIndex::exclusive() const { notYet(impl_->path); }
bool NtxIndex::writable() const { notYet(impl_->path); }
std::optional<NtxEntry> NtxIndex::first() { notYet(impl_->path); }
std::optional<NtxEntry> NtxIndex::last() { notYet(impl_->path); }
std::optional<NtxEntry> NtxIndex::next(std::string_view, uint32_t) { notYet(impl_->path); }
std::optional<NtxEntry> NtxIndex::prev(std::string_view, uint32_t) { notYet(impl_->path); }
NtxSeekResult NtxIndex::seek(std::string_view) { notYet(impl_->path); }
void NtxIndex::walk(std::string_view, const std::function<bool(std::string_view, uint32_t)>&) {
  notYet(impl_->path);
}
uint64_t NtxIndex::count() { notYet(impl_->path); }
void NtxIndex::insert(std::string_view, uint32_t) { notYet(impl_->path); }
bool NtxIndex::remove(std::string_view, uint32_t) { notYet(impl_->path); }
void NtxIndex::update(std::string_view, std::string_view, uint32_t) { notYet(impl_->path); }
void NtxIndex::verify() { notYet(impl_->path); }

}  // namespace kirav::xbase
