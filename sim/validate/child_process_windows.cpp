// The program is the executable's own file; the child's output goes to a
// temporary file, read once it ended, so that a child that writes much never
// blocks and the wait needs no reader beside it.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "validate/child_process.h"

namespace validate {

namespace {

// An exit code from this value up is the exception that ended the process.
constexpr DWORD kFirstExceptionCode = 0xC0000000;

// The argument as the C run-time's parser reads it back: in quotes, a quote
// escaped, and the backslashes before a quote or the end doubled.
std::string Quoted(const std::string& argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char character : argument) {
    if (character == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(character == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += character;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

}  // namespace

ChildEnd RunSelf(const std::vector<std::string>& arguments, int seconds) {
  ChildEnd end;
  char self[MAX_PATH];
  char folder[MAX_PATH];
  char output[MAX_PATH];
  if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0 || GetTempPathA(MAX_PATH, folder) == 0 ||
      GetTempFileNameA(folder, "vvc", 0, output) == 0) {
    return end;
  }
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE file = CreateFileA(output, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) return end;
  std::string command = Quoted(self);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = file;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessA(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(file);
  if (started) {
    CloseHandle(process.hThread);
    const DWORD waited = WaitForSingleObject(process.hProcess, static_cast<DWORD>(seconds) * 1000);
    DWORD code = 0;
    if (waited == WAIT_TIMEOUT) {
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
      end.kind = ChildEnd::Kind::kTimedOut;
    } else if (GetExitCodeProcess(process.hProcess, &code) && code >= kFirstExceptionCode) {
      end.kind = ChildEnd::Kind::kSignalled;
      end.code = static_cast<int>(code);
    } else {
      end.kind = ChildEnd::Kind::kExited;
      end.code = static_cast<int>(code);
    }
    CloseHandle(process.hProcess);
    std::ifstream written(output, std::ios::binary);
    end.out.assign(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
  }
  DeleteFileA(output);
  return end;
}

std::string CrashText(int code) {
  char text[48];
  std::snprintf(text, sizeof text, "crashed (exception 0x%08lX)", static_cast<unsigned long>(code));
  return text;
}

}  // namespace validate
