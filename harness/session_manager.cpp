// A session manager that speaks XSMP, as KDE Plasma on X11, Xfce and MATE
// do, and nothing else: it listens where SESSION_MANAGER (printed first, as
// "listening <address>") tells clients to connect, accepts every client,
// asks each to save its state whenever a line "save" comes on standard
// input, logs the session out on "logout" (save, then die, as a desktop's
// Log Out does) and breaks every connection on "drop" (as a session manager
// that crashed), and prints what it learns:
//   registered
//   restart <argument>\t<argument>…   (the RestartCommand property)
//   hint <n>                          (the RestartStyleHint property)
//   saved
//   died                              (told to end, after a logout's save)
//   closed
//   dropped
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs a small XSMP session manager on one thread: main sets up libSM and the listening sockets,
// then polls standard input, the listeners and the open connections in a single loop. Reading a
// connection with IceProcessMessages is what makes libSM call the callbacks below, which NewClient
// installs for each client as it starts the protocol. A command only sends requests; the clients'
// answers arrive in later passes and are printed from the callbacks. The two lists and the logout
// flag are shared between loop and callbacks without locks, as everything runs on that thread.
std::vector<IceConn> connections;
// Filled by NewClient, when a client starts XSMP on a connection that ICE has already accepted, so
// a connection can be listed before its client is.
std::vector<SmsConn> clients;
// Set by "logout" and not reset: from then on each finished save is answered with die instead of
// save complete.
bool loggingOut = false;

// Flushes after each line because stdout to a pipe is block buffered, and a reader waiting for one
// line would otherwise not see it.
void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

Bool AnyHost(char*) { return True; }

// A client that sends no previous id, or an empty one, gets a new id; one that sends "abc" is
// registered under "abc" again.
Status RegisterClient(SmsConn client, SmPointer, char* previous) {
    // The reply keeps a copy of the id; one generated here is ours to free.
    char* generated = previous && *previous ? nullptr : SmsGenerateClientID(client);
    const Status status = SmsRegisterClientReply(client, generated ? generated : previous);
    std::free(generated);
    Say("registered");
    return status;
}

// Interaction is granted as soon as it is asked for, with no queue among clients, so
// InteractRequest leaves nothing for InteractDone to pass on.
void InteractRequest(SmsConn client, SmPointer, int) { SmsInteract(client); }
void InteractDone(SmsConn, SmPointer, Bool) {}
// Whatever kind of save the client asked for, it alone is told to do a local one, without shutdown
// or interaction.
void SaveYourselfRequest(SmsConn client, SmPointer, int, Bool, int, Bool, Bool) {
    SmsSaveYourself(client, SmSaveLocal, False, SmInteractStyleNone, False);
}
void SaveYourselfPhase2Request(SmsConn client, SmPointer) { SmsSaveYourselfPhase2(client); }
// The client's success flag is ignored, so "saved" means that it finished, not that its save
// worked.
void SaveYourselfDone(SmsConn client, SmPointer, Bool) {
    Say("saved");
    if (loggingOut) {
        SmsDie(client);
        Say("died");
        return;
    }
    SmsSaveComplete(client);
}

// The callback owns the array and each property in it, so even properties that print nothing are
// freed.
void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i) {
        const SmProp* property = properties[i];
        if (std::strcmp(property->name, SmRestartCommand) == 0) {
            std::string line = "restart";
            for (int v = 0; v < property->num_vals; ++v) {
                line += v == 0 ? " " : "\t";
                // Values are counted bytes with no promised terminator, hence the explicit length.
                // The values "app" and "-x" give "restart app", a tab, then "-x".
                line.append(static_cast<const char*>(property->vals[v].value),
                            static_cast<std::size_t>(property->vals[v].length));
            }
            Say(line);
        } else if (std::strcmp(property->name, SmRestartStyleHint) == 0 && property->num_vals == 1 &&
                   property->vals[0].length >= 1) {
            // The hint is a single byte, read as unsigned char so that it prints as a number: a
            // byte of 2 gives "hint 2".
            Say("hint " + std::to_string(static_cast<const unsigned char*>(property->vals[0].value)[0]));
        }
        SmFreeProperty(properties[i]);
    }
    std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) std::free(names[i]);
    std::free(names);
}

// No properties are stored, so the reply is an empty list.
void GetProperties(SmsConn client, SmPointer) { SmsReturnProperties(client, 0, nullptr); }

void CloseConnection(SmsConn client, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    // Fetched before SmsCleanUp, which frees the client object that leads to it.
    const IceConn connection = SmsGetIceConnection(client);
    SmsCleanUp(client);
    // Without negotiation the close takes effect at once instead of first asking the other side
    // whether it agrees.
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
    std::erase(connections, connection);
    std::erase(clients, client);
    Say("closed");
}

Status NewClient(SmsConn client, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    clients.push_back(client);
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    return 1;
}

}  // namespace

int main() {
    char error[256] = {};
    if (!SmsInitialize("kalvero-tests", "1", NewClient, nullptr, AnyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listening = nullptr;
    if (!IceListenForConnections(&count, &listening, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // SmsInitialize was given AnyHost for the XSMP protocol setup; this sets it for the ICE
    // connection setup that comes before.
    for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listening[i], AnyHost);
    char* address = IceComposeNetworkIdList(count, listening);
    Say(std::string("listening ") + address);
    std::free(address);

    std::string input;
    for (;;) {
        // Rebuilt on each pass because connections come and go. Standard input is at 0, the
        // listeners start at 1 and the connections follow: with two listeners the first connection
        // is at 3.
        std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}};
        for (int i = 0; i < count; ++i) watched.push_back({IceGetListenConnectionNumber(listening[i]), POLLIN, 0});
        for (const IceConn connection : connections) watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0) continue;
        if (watched[0].revents) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) return 0;  // the test is gone
            input.append(buffer, static_cast<std::size_t>(got));
            // Input may arrive in pieces: "sa" waits in the buffer, and a following "ve\nlog"
            // completes "save" and leaves "log" for the next read.
            for (std::size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
                const std::string command = input.substr(0, end);
                if (command == "save") {
                    for (const SmsConn client : clients) SmsSaveYourself(client, SmSaveLocal, False, SmInteractStyleNone, False);
                } else if (command == "logout") {
                    loggingOut = true;
                    for (const SmsConn client : clients) SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
                } else if (command == "drop") {
                    for (const IceConn connection : connections) {
                        // Ends the socket in both directions first, so the client sees its
                        // connection break with no XSMP message before it.
                        shutdown(IceConnectionNumber(connection), SHUT_RDWR);
                        IceSetShutdownNegotiation(connection, False);
                        IceCloseConnection(connection);
                    }
                    connections.clear();
                    clients.clear();
                    Say("dropped");
                }
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!watched[1 + static_cast<std::size_t>(i)].revents) continue;
            IceAcceptStatus accepted;
            const IceConn connection = IceAcceptConnection(listening[i], &accepted);
            if (!connection) continue;
            // An accepted socket is still pending until the ICE handshake ends, so messages are
            // processed here until it is accepted, rejected or broken. The loop serves nothing
            // else meanwhile.
            while (IceConnectionStatus(connection) == IceConnectPending) {
                if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError) break;
            }
            if (IceConnectionStatus(connection) == IceConnectAccepted) {
                connections.push_back(connection);
            } else {
                IceCloseConnection(connection);
            }
        }
        // A copy, because CloseConnection erases from connections while IceProcessMessages runs,
        // which would upset a loop over the list itself.
        const std::vector<IceConn> open = connections;
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (!watched[1 + static_cast<std::size_t>(count) + i].revents) continue;
            if (IceProcessMessages(open[i], nullptr, nullptr) == IceProcessMessagesIOError) {
                IceSetShutdownNegotiation(open[i], False);
                IceCloseConnection(open[i]);
                std::erase(connections, open[i]);
            }
        }
    }
}
