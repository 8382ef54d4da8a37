#pragma once

#include <ostream>
#include <string_view>

namespace sendrik {

// What became of one write of the progress line.
enum class OutputResult {
    Written,
    // The output cannot take it now (a terminal stopped with Ctrl-S, a
    // suspended SSH client): the redraw is dropped, the run goes on.
    Dropped,
    // It never will (the reader of a pipe has gone): no more progress line.
    Failed,
};

// Where the progress line goes.
class IProgressOutput {
  public:
    virtual ~IProgressOutput() = default;
    virtual OutputResult Write(std::string_view text) = 0;
    // Columns of the terminal now, 0 when unknown.
    virtual int Columns() const { return 0; }
    // Whether "ESC [ K" wipes the rest of the line; otherwise spaces must.
    virtual bool ClearsToEnd() const { return true; }
};

// A stream that takes everything (a string, in tests).
class StreamOutput : public IProgressOutput {
  public:
    explicit StreamOutput(std::ostream& out) : out_(out) {}
    OutputResult Write(std::string_view text) override;

  private:
    std::ostream& out_;
};

// A file descriptor (standard error) that is never waited on: a terminal or
// a pipe is written through a description of its own that does not block,
// so that only this program's writes are non-blocking, never the shell's.
// The columns are asked for at every call, so a resized window (SIGWINCH)
// counts from the next redraw on; TERM unset or "dumb" clears with spaces.
class DescriptorOutput : public IProgressOutput {
  public:
    explicit DescriptorOutput(int fd);
    ~DescriptorOutput() override;
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    OutputResult Write(std::string_view text) override;
    int Columns() const override;
    bool ClearsToEnd() const override { return clearsToEnd_; }

  private:
    int fd_;
    int own_ = -1;  // the non-blocking description, when one could be opened
    bool clearsToEnd_;
};

}  // namespace sendrik
