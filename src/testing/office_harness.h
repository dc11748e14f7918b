// End-to-end checks of label files: RTF converted to PDF by the office
// suite's word processor (headless, in a private profile folder), and the
// PDF's text and page count read back with the PDF utilities. Commands run
// without a shell, from argument lists, with a time limit. Header-only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vellory::testing {

struct CommandResult {
  int ExitCode = -1;   // -1: could not start or ran out of time
  std::string Output;  // standard output
};

// Runs argv[0] (found on PATH) with the arguments; stdout captured, stderr
// discarded. Ends the command (its process group) after `seconds`.
inline CommandResult RunCommand(const std::vector<std::string>& argv, int seconds = 120) {
  CommandResult result;
  int pipefd[2];
  if (argv.empty() || pipe(pipefd) != 0) return result;
  pid_t pid = fork();
  if (pid < 0) {
    close(pipefd[0]);
    close(pipefd[1]);
    return result;
  }
  if (pid == 0) {
    setpgid(0, 0);
    dup2(pipefd[1], STDOUT_FILENO);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDERR_FILENO);
    close(pipefd[0]);
    close(pipefd[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(pipefd[1]);
  fcntl(pipefd[0], F_SETFL, O_NONBLOCK);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char buf[65536];
  int status = 0;
  bool done = false;
  while (!done) {
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.Output.append(buf, static_cast<size_t>(n));
    pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      done = true;
      while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.Output.append(buf, static_cast<size_t>(n));
      result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      done = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  close(pipefd[0]);
  return result;
}

// Converts RTF files to PDF into `outDir` with a private profile folder.
// True when every PDF is there afterwards.
inline bool ConvertToPdf(const std::vector<std::string>& rtfPaths, const std::string& outDir,
                         const std::string& profileDir) {
  std::vector<std::string> argv = {"soffice",      "-env:UserInstallation=file://" + profileDir,
                                   "--headless",   "--norestore",
                                   "--convert-to", "pdf",
                                   "--outdir",     outDir};
  argv.insert(argv.end(), rtfPaths.begin(), rtfPaths.end());
  RunCommand(argv, 240);
  for (const auto& r : rtfPaths) {
    std::filesystem::path pdf =
        std::filesystem::path(outDir) / std::filesystem::path(r).filename().replace_extension(".pdf");
    if (!std::filesystem::exists(pdf)) return false;
  }
  return true;
}

// "Pages:" of pdfinfo; -1 when it cannot be read.
inline int64_t PdfPageCount(const std::string& pdf) {
  CommandResult r = RunCommand({"pdfinfo", pdf}, 60);
  size_t at = r.Output.find("Pages:");
  if (r.ExitCode != 0 || at == std::string::npos) return -1;
  return std::stoll(r.Output.substr(at + 6));
}

// The text of each page (pdftotext -layout; pages end in a form feed).
inline std::vector<std::string> PdfPageTexts(const std::string& pdf) {
  CommandResult r = RunCommand({"pdftotext", "-layout", pdf, "-"}, 60);
  std::vector<std::string> pages;
  if (r.ExitCode != 0) return pages;
  size_t from = 0;
  for (size_t ff = r.Output.find('\f'); ff != std::string::npos; ff = r.Output.find('\f', from)) {
    pages.push_back(r.Output.substr(from, ff - from));
    from = ff + 1;
  }
  if (from < r.Output.size() && r.Output.find_first_not_of(" \r\n", from) != std::string::npos)
    pages.push_back(r.Output.substr(from));
  return pages;
}

// True when `tool` is an executable file in one of the PATH folders.
inline bool ToolAvailable(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= dirs.size()) {
    size_t colon = dirs.find(':', from);
    std::string dir = dirs.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  return false;
}

}  // namespace vellory::testing
