#pragma once
// The same RTU reads through libmodbus's RTU master, the usual C Modbus master, for comparison. Built only
// when libmodbus was found (TX_HAVE_LIBMODBUS); it speaks no Modbus ASCII.
#include <modbus.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace tx::bench {

// Opens path at 9600 8N1 for the slave at address and runs loop(read), where read() does one read of count
// registers (at most MODBUS_MAX_READ_REGISTERS) from start and tells whether it succeeded. False when the port cannot be opened.
inline bool WithLibmodbusMaster(const std::string& path, int address, int start, int count,
                                const std::function<void(const std::function<bool()>& read)>& loop) {
    modbus_t* context = modbus_new_rtu(path.c_str(), 9600, 'N', 8, 1);
    if (context == nullptr || modbus_set_slave(context, address) != 0 || modbus_connect(context) != 0) {
        std::fprintf(stderr, "bench: libmodbus: %s\n", modbus_strerror(errno));
        if (context != nullptr) modbus_free(context);
        return false;
    }
    modbus_set_response_timeout(context, 1, 0);
    std::uint16_t registers[MODBUS_MAX_READ_REGISTERS] = {};
    loop([&] { return modbus_read_registers(context, start, count, registers) == count; });
    modbus_close(context);
    modbus_free(context);
    return true;
}

}  // namespace tx::bench
