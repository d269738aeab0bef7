#pragma once

#include "platform/PagePicture.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

// Page pictures decoded ahead on worker threads: the pages a reader is likely
// to turn to next, so the step to one of them shows it at once. Memory stays
// bounded: the page last opened (which its viewer holds anyway) and the pages
// last named are held, nothing else. A page whose file changed since it was
// decoded is read again.
class PageReadAhead {
public:
    PageReadAhead();
    ~PageReadAhead();
    PageReadAhead(const PageReadAhead&) = delete;
    PageReadAhead& operator=(const PageReadAhead&) = delete;

    // Holds the pages of these files besides the page last opened, starting
    // to decode those not held yet, and drops every other page. The page
    // last opened stays even when no other is named (a folder of one page):
    // showing it again never decodes it again.
    void keep(const QStringList& files);
    // Drops every page held, the page last opened included.
    void clear();
    // The page of the file as OpenPagePicture gives it: taken from what is
    // held (waiting for a decoding under way) or opened now. It stays held
    // as the page last opened.
    OpenedPicture open(const QString& file);
    // How many pages are held or being decoded.
    int held() const;

private:
    struct Entry;
    std::shared_ptr<Entry> start(const QString& file);
    QHash<QString, std::shared_ptr<Entry>> mEntries;
    QString mLastOpened;
    QStringList mNamed;
};
