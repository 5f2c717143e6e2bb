#pragma once

#include <QValidator>

#include <functional>

namespace tarvik::ui {

/// The key filter of the file manager's edit (`chks`): while `active` says so, slashes and
/// backslashes are dropped from whatever reaches the edit, typed or pasted, so that its
/// text stays a bare name. Otherwise every text passes.
class SeparatorFilter : public QValidator {
 public:
  SeparatorFilter(std::function<bool()> active, QObject* parent);

  State validate(QString& input, int& position) const override;

 private:
  std::function<bool()> active_;
};

}  // namespace tarvik::ui
