// tcpTalker: the game's socket pair over Qt Network. Element 0 connects (client) or listens
// (server); element 1 is the server's accepted connection. Implements the game's Link and
// hands the socket's events to the Game.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include "net/link.h"

namespace parlino {

class Game;

class tcpTalker : public QObject, public Link {
    Q_OBJECT
public:
    explicit tcpTalker(QObject* parent = nullptr);
    ~tcpTalker() override;

    // The game that receives ConnectionRequest, DataArrival, Close and ConnectFailed.
    void SetGame(Game* game) { game_ = game; }

    int State(int element) const override;
    std::string LocalIP() const override;
    void Listen(int port) override;
    void Connect(const std::string& host, int port) override;
    void Accept(long requestId) override;
    void Refuse(long requestId) override;
    void SendData(int element, const std::string& bytes) override;
    void Close(int element) override;

    // The port element 0 actually listens on (useful when asked to listen on port 0).
    int ListeningPort() const;

private:
    Game* game_ = nullptr;
    // ... implementation details
};

}  // namespace parlino
