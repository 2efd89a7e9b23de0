#pragma once

#include <httplib.h>

// The HTTP library shares its servers' ports by default (SO_REUSEPORT): another program
// could bind the same port beside a test server and take part of its connections. A
// server set so keeps its port to itself: what answers there is always this server.
inline void portaPropria(httplib::Server &servidor)
{
    servidor.set_socket_options([](socket_t) {});
}
