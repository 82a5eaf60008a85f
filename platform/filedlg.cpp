// The Open File dialog (filters, the proposed file, a hook with its child
// template) and the folder browser, over the host's choosers.
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/dialog.h"
#include "platform/dialog_model.h"
#include "platform/fs.h"
#include "platform/host.h"
#include "platform/window.h"

namespace plat
{

// What the folder browser returns: SHBrowseForFolderA allocates it, SHGetPathFromIDListA reads it
// and CoTaskMemFree deletes it.
struct ITEMIDLIST
{
  std::string Path;
};

namespace
{

// "dir/name" -> "dir" ("" when there is no folder).
std::string FolderOf(const std::string& path)
{
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return "";
  // A slash at position 0 is the root itself; cutting there would leave "", which means no folder.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Translates the request into the host's chooser request, runs the chooser inside a modal loop,
// then checks the chosen path before copying it back. The caller's buffers are written only on
// success.
BOOL GetOpenFileNameA(OPENFILENAMEA* request)
{
  if (!request || !request->lpstrFile || request->nMaxFile == 0)
    return FALSE;
  FileChooserRequest r;
  r.Owner = request->hwndOwner;
  r.Title = request->lpstrTitle ? request->lpstrTitle : "Open";
  std::string proposed = request->lpstrFile;
  r.Folder = FolderOf(proposed);
  // The proposed file's folder wins if it exists; otherwise the initial directory is used, or ""
  // when there is none.
  if (r.Folder.empty() || GetFileAttributesA(r.Folder.c_str()) != FILE_ATTRIBUTE_DIRECTORY)
    r.Folder = request->lpstrInitialDir ? request->lpstrInitialDir : "";
  if (!proposed.empty() && GetFileAttributesA(proposed.c_str()) == FILE_ATTRIBUTE_NORMAL)
    r.Proposed = NameOf(proposed);
  // The filter is a run of name and pattern strings, each ended by a NUL, and an empty name ends
  // the run. "Text\0*.txt;*.doc\0\0" gives one filter, "Text", with two patterns.
  for (const char* p = request->lpstrFilter; p && *p;)
  {
    std::string name = p;
    p += name.size() + 1;
    std::string patterns = p;
    p += patterns.size() + 1;
    std::vector<std::string> list;
    for (size_t start = 0; start <= patterns.size();)
    {
      size_t end = patterns.find(';', start);
      if (end == std::string::npos)
        end = patterns.size();
      // Empty pieces are dropped, so "*.a;;*.b" yields two patterns.
      if (end > start)
        list.push_back(patterns.substr(start, end - start));
      start = end + 1;
    }
    r.Filters.push_back({name, list});
  }
  r.MustExist = (request->Flags & OFN_FILEMUSTEXIST) != 0;
  std::unique_ptr<Dialog> child;
  if ((request->Flags & OFN_ENABLETEMPLATE) && (request->Flags & OFN_ENABLEHOOK) && request->lpfnHook)
  {
    child = BuildDialog(FindDialogTemplate(request->lpTemplateName), DialogRole::CHILD);
    // The hook must be in place before WM_INITDIALOG is sent, or it would miss that message, whose
    // lParam is the caller's request.
    child->DialogProc = request->lpfnHook;
    SendToDialogWindow(child->Handle, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(request));
    r.Child = child.get();
  }
  std::string path;
  BeginModalLoop();
  bool chosen = H() && H()->ChooseFile(r, &path);
  EndModalLoop();
  // The child stays registered while the chooser runs and is taken out before its owner destroys
  // it on return.
  if (child)
    Unregister(child.get());
  if (!chosen || path.empty())
    return FALSE;
  // The default extension is added just to a name without a dot that matches no existing file:
  // "notes" becomes "notes.txt", but an existing "notes" is kept.
  if (NameOf(path).find('.') == std::string::npos &&
      GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES && request->lpstrDefExt &&
      request->lpstrDefExt[0])
    path += std::string(".") + request->lpstrDefExt;
  // Checked after the extension is added, so the final name is the one that must exist.
  if (r.MustExist && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    return FALSE;
  // The terminating NUL needs a byte too: a buffer of 10 takes at most 9 characters. A longer path
  // fails, whereas the title below is cut to fit.
  if (path.size() >= request->nMaxFile)
    return FALSE;
  std::memcpy(request->lpstrFile, path.c_str(), path.size() + 1);
  if (request->lpstrFileTitle && request->nMaxFileTitle > 0)
  {
    std::string name = NameOf(path).substr(0, request->nMaxFileTitle - 1);
    std::memcpy(request->lpstrFileTitle, name.c_str(), name.size() + 1);
  }
  return TRUE;
}

// Matches the whole name, ignoring case; '?' takes one character and '*' any run, even an empty
// one.
bool MatchFilePattern(const std::string& name, const std::string& pattern)
{
  size_t n = 0, p = 0, star = std::string::npos, resume = 0;
  auto same = [](char a, char b)
  { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); };
  while (n < name.size())
  {
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n]))))
    {
      n++;
      p++;
    }
    else if (p < pattern.size() && pattern[p] == '*')
    {
      star = p++;
      resume = n;
    }
    else if (star != std::string::npos)
    {
      // On a mismatch the latest star swallows one more character and matching resumes after it.
      // For "a.b.c" against "*.c", the first dot fails at 'b', so the star grows to "a.b" and the
      // rest fits.
      p = star + 1;
      n = ++resume;
    }
    else
      return false;
  }
  // The name is used up, so only stars, which can match nothing, may remain.
  while (p < pattern.size() && pattern[p] == '*')
    p++;
  return p == pattern.size();
}

// --- Folder browser --------------------------------------------------------

ITEMIDLIST* SHBrowseForFolderA(const BROWSEINFOA* info)
{
  if (!info)
    return nullptr;
  auto browser = BuildDialog(nullptr, DialogRole::BROWSER);
  browser->Caption = info->lpszTitle ? info->lpszTitle : "";
  // The callback runs before the chooser opens, so a selection it sets on this handle is there to
  // be passed to the host.
  if (info->lpfn)
    info->lpfn(browser->Handle, BFFM_INITIALIZED, 0, info->lParam);
  std::string path;
  BeginModalLoop();
  bool chosen = H() && H()->ChooseFolder(info->hwndOwner, browser->Caption, browser->Selection, &path);
  EndModalLoop();
  Unregister(browser.get());
  if (!chosen || path.empty())
    return nullptr;
  return new ITEMIDLIST{path};
}

BOOL SHGetPathFromIDListA(const ITEMIDLIST* list, char* path)
{
  // The caller's buffer must hold 260 bytes: up to 259 characters and the NUL.
  if (!list || !path || list->Path.size() >= 260)
    return FALSE;
  std::memcpy(path, list->Path.c_str(), list->Path.size() + 1);
  return TRUE;
}

void CoTaskMemFree(void* memory)
{
  // Takes only pointers from SHBrowseForFolderA, since the cast assumes that type; null does
  // nothing.
  delete static_cast<ITEMIDLIST*>(memory);
}

} // namespace plat
