// Tells when the ALSA sequencer's clients or ports come and go, from the sequencer's own
// announcements, so that the list of MIDI sources follows them without being asked on a timer.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

class QSocketNotifier;
struct _snd_seq;

class AlsaAnnounceWatch : public QObject {
    Q_OBJECT
public:
    explicit AlsaAnnounceWatch(QObject* parent = nullptr);
    ~AlsaAnnounceWatch() override;

    // Subscribes to the announcements; false when the sequencer cannot be opened.
    bool Open();

signals:
    void changed();

private:
    void ReadAnnouncements();

    _snd_seq* seq_ = nullptr;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
};
