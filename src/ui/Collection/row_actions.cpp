/*
 * Hands a path to the rest of the desktop, either by asking the file manager over D-Bus to show it
 * or by putting it on the clipboard. The D-Bus call is asynchronous, and its watcher opens the
 * parent folder instead if the call fails.
 */
#include "ui/Collection/row_actions.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "collection/collection_index.h"
#include "platform/desktop/shell_open.h"
#include "platform/native_path.h"

namespace tarvik::ui {

void ShowInFolder(const std::string& path, QObject* context) {
  const QString uri = QString::fromLatin1(QByteArray::fromStdString(collection::FileUriOf(path)));
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{uri} << QString();
  const std::string folder = platform::ParentDirOf(path);
  if (!QDBusConnection::sessionBus().isConnected()) {
    desktop::OpenWithAssociatedProgram(folder);
    return;
  }
  // The wait ends in an error after 5000 ms. As a child of `context`, the watcher dies with it,
  // and then the folder fallback does not run either.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 5000), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher* done) {
    if (done->isError()) desktop::OpenWithAssociatedProgram(folder);
    done->deleteLater();
  });
}

void CopyPathToClipboard(const std::string& path, bool isFile) {
  auto* data = new QMimeData;
  // The URI is already percent-encoded, so it is parsed as encoded; otherwise its escapes could be
  // read as literal text.
  if (isFile) data->setUrls({QUrl::fromEncoded(QByteArray::fromStdString(collection::FileUriOf(path)))});
  data->setText(QFile::decodeName(QByteArray::fromStdString(path)));
  // The clipboard takes ownership of `data`.
  QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace tarvik::ui
