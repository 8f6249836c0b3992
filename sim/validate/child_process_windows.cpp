// The program is the executable's own file, started suspended into a job
// object that kills every process in it when its last handle closes: the
// validator's, however the validator ends, or once the check ended, so that
// nothing the check started outlives it. The channel is a mapping of the
// paging file whose handle the process inherits; standard output and error
// go to a temporary file, read once the process ended, so that the wait is
// for the process alone.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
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

// A job whose processes all end when its last handle is closed.
HANDLE KillingJob() {
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// The last kOutputTail bytes of the file.
std::string TailOf(const char* path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = file.tellg();
  const std::streamoff start = size > static_cast<std::streamoff>(kOutputTail)
                                   ? size - static_cast<std::streamoff>(kOutputTail)
                                   : 0;
  file.seekg(start);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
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
  HANDLE file = CreateFileA(output, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  HANDLE channel =
      CreateFileMappingA(INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE,
                         static_cast<DWORD>(static_cast<unsigned long long>(kChannelSize) >> 32),
                         static_cast<DWORD>(kChannelSize), nullptr);
  HANDLE job = KillingJob();
  if (file == INVALID_HANDLE_VALUE || channel == nullptr || job == nullptr) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (channel != nullptr) CloseHandle(channel);
    if (job != nullptr) CloseHandle(job);
    DeleteFileA(output);
    return end;
  }
  std::string command =
      Quoted(self) + " --channel " + std::to_string(reinterpret_cast<unsigned long long>(channel));
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = file;
  startup.hStdError = file;
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessA(self, command.data(), nullptr, nullptr, TRUE,
                                      CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
  CloseHandle(file);
  if (started && !AssignProcessToJobObject(job, process.hProcess)) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else if (started) {
    ResumeThread(process.hThread);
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
  }
  // Whatever the process started ends with the job.
  CloseHandle(job);
  const void* region = MapViewOfFile(channel, FILE_MAP_READ, 0, 0, kChannelSize);
  if (region != nullptr) {
    end.channel = ReadChannel(static_cast<const char*>(region));
    UnmapViewOfFile(region);
  }
  CloseHandle(channel);
  end.output = TailOf(output);
  DeleteFileA(output);
  return end;
}

char* MapChannel(const std::string& handle) {
  char* past = nullptr;
  const unsigned long long value = std::strtoull(handle.c_str(), &past, 10);
  if (handle.empty() || *past != '\0') return nullptr;
  HANDLE mapping = reinterpret_cast<HANDLE>(value);
  void* region = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kChannelSize);
  // Closed once mapped: nothing the module starts inherits it.
  CloseHandle(mapping);
  return static_cast<char*>(region);
}

// vantrel-sim is built for Linux alone.
std::string SiblingProgram(const std::string& name) { return name; }

std::string CrashText(int code) {
  char text[48];
  std::snprintf(text, sizeof text, "crashed (exception 0x%08lX)", static_cast<unsigned long>(code));
  return text;
}

}  // namespace validate
