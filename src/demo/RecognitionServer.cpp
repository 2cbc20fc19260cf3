#include "demo/RecognitionServer.h"

#include "demo/RecognitionServices.h"

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// Of nobody.example, signed by itself.
constexpr const char *kPrivateKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgeGt4NjnirZCJadL+
4rcKZYLjJDfmdcPgjxA5osK4NYKhRANCAATBCkoZ46SGhH9GHhRxG/CNsjpLt8hZ
3D6EidfKlEh2lEpoJyZQlCaOICd8e0QhKK1odmL7Zaj7qrx/JPmfqcOd
-----END PRIVATE KEY-----)";
constexpr const char *kCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBiTCCAS+gAwIBAgIUT/jwW58wQHvKOeiIhPFE+w28YD4wCgYIKoZIzj0EAwIw
GTEXMBUGA1UEAwwObm9ib2R5LmV4YW1wbGUwIBcNMjYxMTIyMTQ0MzM0WhgPMjEy
NjEwMjkxNDQzMzRaMBkxFzAVBgNVBAMMDm5vYm9keS5leGFtcGxlMFkwEwYHKoZI
zj0CAQYIKoZIzj0DAQcDQgAEwQpKGeOkhoR/Rh4UcRvwjbI6S7fIWdw+hInXypRI
dpRKaCcmUJQmjiAnfHtEISitaHZi+2Wo+6q8fyT5n6nDnaNTMFEwHQYDVR0OBBYE
FIVOh+zlOyx4buWoM64ra/n0IQ5+MB8GA1UdIwQYMBaAFIVOh+zlOyx4buWoM64r
a/n0IQ5+MA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDSAAwRQIhAIOy0ojE
Shfz+gnMSlCU8Sv7QR1HVZh3kBpA8Zv6B3RjAiAu7eBYh6/321DzulLLIWcar0Gt
sVzNZblqPz/WzMQoag==
-----END CERTIFICATE-----)";

const char *reasonOf(int status) { return status < 300 ? "OK" : status < 400 ? "Found" : "Error"; }

QByteArray head(const RecognitionServer::Answer &answer) {
    return "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n" + answer.headers +
           "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
}

} // namespace

struct RecognitionServer::State {
    mutable std::mutex mutex; // over all of it
    QString address, picturesAt;
    std::chrono::milliseconds delay{0};
    QList<Song> songs;
    QList<std::pair<QString, QList<Answer>>> answers;
    QStringList requests;

    std::chrono::milliseconds currentDelay() const {
        const std::lock_guard lock(mutex);
        return delay;
    }
    Answer answerTo(const ServiceRequest &request) {
        const std::lock_guard lock(mutex);
        requests << request.text();
        for (auto &[path, given] : answers)
            if (request.path.startsWith(path))
                return given.size() > 1 ? given.takeFirst() : given.first();
        return serviceAnswer(request, songs, address, picturesAt.isNull() ? address : picturesAt);
    }
};

/// Lives on a thread of its own.
class RecognitionServer::Listener : public QTcpServer {
public:
    Listener(std::shared_ptr<State> state, bool isSecure) : state_(std::move(state)), isSecure_(isSecure) {
        thread_.setObjectName("Services");
        if (listen(QHostAddress::LocalHost))
            state_->address = QStringLiteral("%1://127.0.0.1:%2").arg(isSecure_ ? "https" : "http").arg(serverPort());
        moveToThread(&thread_);
        connect(
            &thread_, &QThread::finished, this,
            [this] {
                close();
                qDeleteAll(findChildren<QSslSocket *>(Qt::FindDirectChildrenOnly));
            },
            Qt::DirectConnection);
        thread_.start();
    }
    ~Listener() override {
        thread_.quit();
        thread_.wait();
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        const auto received = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, received] {
            *received += socket->readAll();
            while (const auto request = ServiceRequest::takeFrom(*received))
                answer(*socket, state_->answerTo(*request));
        });
        if (isSecure_) {
            socket->setLocalCertificate(QSslCertificate(kCertificate));
            socket->setPrivateKey(QSslKey(kPrivateKey, QSsl::Ec));
            socket->startServerEncryption();
        }
    }

private:
    // Who asks waits for the answer to the last question, so that none overtakes another.
    void answer(QSslSocket &socket, const Answer &answer) const {
        if (const auto delay = state_->currentDelay(); delay.count() > 0)
            QTimer::singleShot(delay, &socket, [&socket, answer] { send(socket, answer); });
        else
            send(socket, answer);
    }
    static void send(QSslSocket &socket, const Answer &answer) {
        switch (answer.trouble) {
        case Answer::Trouble::Silence:
            return;
        case Answer::Trouble::Cut:
            socket.write(head(answer) + answer.body.left(answer.body.size() / 2));
            socket.disconnectFromHost();
            return;
        case Answer::Trouble::None:
            socket.write(head(answer));
            socket.write(answer.body);
        }
    }

    const std::shared_ptr<State> state_;
    const bool isSecure_;
    QThread thread_;
};

RecognitionServer::RecognitionServer(bool isSecure)
    : state_(std::make_shared<State>()), listener_(std::make_unique<Listener>(state_, isSecure)) {}

RecognitionServer::~RecognitionServer() = default;

QString RecognitionServer::address() const {
    const std::lock_guard lock(state_->mutex);
    return state_->address;
}

void RecognitionServer::setSongs(const QList<Song> &songs) {
    const std::lock_guard lock(state_->mutex);
    state_->songs = songs;
}

void RecognitionServer::setDelay(std::chrono::milliseconds delay) {
    const std::lock_guard lock(state_->mutex);
    state_->delay = delay;
}

void RecognitionServer::setPicturesAt(const QString &address) {
    const std::lock_guard lock(state_->mutex);
    state_->picturesAt = address;
}

void RecognitionServer::setAnswers(const QString &path, const QList<Answer> &answers) {
    const std::lock_guard lock(state_->mutex);
    state_->answers.removeIf([&](const auto &known) { return known.first == path; });
    if (!answers.isEmpty())
        state_->answers.prepend({path, answers});
}

QStringList RecognitionServer::requests() const {
    const std::lock_guard lock(state_->mutex);
    return state_->requests;
}
