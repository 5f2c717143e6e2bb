/*
 * Runs one file through the reader and gathers what comes of it in a single Examination. Examine()
 * builds the result and lends it to a listener, whose callbacks fill it while ReadUserFile runs.
 * The reader and the drawing work on the same record inside that result, so counts made during the
 * drawing are in it when it is returned.
 */
#include "examine/examination.h"

#include "core/user_file_reader.h"
#include "platform/read_error.h"

namespace tarvik::examine {
namespace {

/// Keeps every call and draws the minimap when asked, as the window would.
class RecordingListener final : public TReadListener {
 public:
  RecordingListener(Examination& examination, Drawing drawing, Identify identify, const IdentifyInFull& inFull)
      : examination_(examination), drawing_(drawing), identify_(identify), inFull_(inFull) {}

  void OnWarning(const std::string& text) override { Add(ListenerCall::Kind::Warning, text); }
  void OnDescription(const std::string& text) override { Add(ListenerCall::Kind::Description, text); }
  void OnDimensions(const std::string& text) override { Add(ListenerCall::Kind::Dimensions, text); }
  void OnEra(const std::string& text) override { Add(ListenerCall::Kind::Era, text); }

  void OnDrawMinimap(const TMinimapRequest& request) override {
    ListenerCall call{ListenerCall::Kind::Minimap, {}, request, {}};
    // The kept copy drops its view of the file's bytes, which the examination does not own; the
    // drawing below still gets them through `request`.
    call.request.FileBytes = {};
    examination_.calls.push_back(std::move(call));
    // Both branches write to the record; a further drawing in the same reading replaces the
    // earlier pictures.
    if (drawing_ == Drawing::Pictures)
      examination_.pictures = RenderMinimap(request, examination_.info);
    else
      CountMinimapUnits(request, examination_.info);
  }

  void OnVerdict(TReadResult verdict, const std::string& statusText) override {
    examination_.calls.push_back({ListenerCall::Kind::Verdict, statusText, {}, verdict});
  }

  void OnOpenFailed(const std::string& reason) override { examination_.openError = reason; }

  void OnFileRead(std::span<const std::byte> bytes) override {
    if (identify_ == Identify::No) return;
    examination_.identity = IdentifyMap(bytes, identify_ == Identify::Yes ? Hashing::Full : Hashing::QuickKeys);
    // An empty `inFull_` must be ruled out before the call, since calling an empty std::function
    // throws. The second hashing has to happen here, while the reader's bytes are at hand.
    if (identify_ == Identify::QuickKeys && inFull_ && inFull_(*examination_.identity))
      examination_.fullIdentity = IdentifyMap(bytes, Hashing::Full);
  }

 private:
  void Add(ListenerCall::Kind kind, const std::string& text) {
    examination_.calls.push_back({kind, text, {}, {}});
  }

  Examination& examination_;
  Drawing drawing_;
  Identify identify_;
  const IdentifyInFull& inFull_;
};

}  // namespace

Examination Examine(const std::string& path, platform::FileSystem& fileSystem,
                    const TUserFileInfo& record, Drawing drawing, Identify identify,
                    const IdentifyInFull& inFull) {
  Examination examination;
  examination.path = path;
  examination.calls.reserve(8);  // the three panels, a drawing, the verdict and a few warnings
  examination.info = record;
  RecordingListener listener(examination, drawing, identify, inFull);
  try {
    // If this throws a ReadError, `result` stays empty, but calls and identities recorded before
    // it are kept. Other exceptions pass through to the caller.
    examination.result = ReadUserFile(path, examination.info, listener, fileSystem);
  } catch (const platform::ReadError& error) {
    examination.readError = error.what();
  }
  return examination;
}

}  // namespace tarvik::examine
