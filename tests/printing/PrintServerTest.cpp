// A print server reached over the network: the whole print path (printer list,
// default printer, page figures, the print-ready check's PPD fetch, the job) against
// the private scheduler over TCP on 127.0.0.1, named by CUPS_SERVER or by the
// ServerName line of ~/.cups/client.conf, gives what it gives over the local socket.
#include "CupsPrinter.h"
#include "PrintSystemTest.h"

#include <cups/cups.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

enum class Route { SocketInCupsServer, LoopbackInCupsServer, LoopbackInClientConf };

struct ServerCase {
    const char* what;
    Route route;
};

void PrintTo(const ServerCase& c, std::ostream* out)
{
    *out << c.what;
}

// Points libcups (and so the printer object and Qt) at the scheduler by one route.
// libcups reads client.conf from the home it saw first in this process (the tests'
// private home), so the file is written there and removed afterwards; CUPS_SERVER is
// set back as it was, for the tests that share the scheduler after this one.
class ServerRoute {
public:
    ServerRoute(const PrivateCups& cups, Route route) : server_(cups.Server())
    {
        switch (route) {
        case Route::SocketInCupsServer:
            setenv("CUPS_SERVER", cups.Server().c_str(), 1);
            break;
        case Route::LoopbackInCupsServer:
            setenv("CUPS_SERVER", cups.LoopbackServer().c_str(), 1);
            break;
        case Route::LoopbackInClientConf:
            clientConf_ = std::filesystem::path(std::getenv("HOME")) / ".cups" / "client.conf";
            std::filesystem::create_directories(clientConf_.parent_path());
            std::ofstream(clientConf_) << "ServerName " << cups.LoopbackServer() << "\n";
            unsetenv("CUPS_SERVER");
            break;
        }
        cupsSetServer(nullptr);  // libcups keeps the server per thread: read it anew
    }
    ~ServerRoute()
    {
        if (!clientConf_.empty())
            std::filesystem::remove(clientConf_);
        setenv("CUPS_SERVER", server_.c_str(), 1);
        cupsSetServer(nullptr);
    }
    ServerRoute(const ServerRoute&) = delete;
    ServerRoute& operator=(const ServerRoute&) = delete;

private:
    std::string server_;  // the shared scheduler's socket
    std::filesystem::path clientConf_;
};

// Office-A4 with the paper kept from the default printer: Letter at 300 dpi, 12 pt
// margins (2550 x 3300 dots less 50 each side).
const QueueGeometry kOfficeA4Letter{"Office-A4", 300, 50, 50, 2450, 3200};

class PrintServerTest : public SharedPrintSystemTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(PrintServerTest, WholePrintPathGivesTheSameJobs)
{
    const ServerRoute route(cups_, GetParam().route);
    const std::string server = cupsServer() + (GetParam().route == Route::SocketInCupsServer
                                                   ? std::string()
                                                   : ":" + std::to_string(ippPort()));
    ASSERT_EQ(server, GetParam().route == Route::SocketInCupsServer ? cups_.Server() : cups_.LoopbackServer());
    CupsPrinter printer(inPlace_);
    EXPECT_EQ(printer.Printers(), (std::vector<std::string>{"Generic-PDF", "Office-A4"}));
    EXPECT_EQ(printer.PrinterIndex(), 0);  // the server's default, Generic-PDF
    EXPECT_EQ(printer.PageWidth(), kGenericPdf.pageWidth);
    const TBitmap bitmap = PatternBitmap(60, 40);
    const auto letter = PrintOne(printer, [&](PageCanvas& canvas) { canvas.DrawScaled(Rect{0, 0, 60, 40}, bitmap); });

    printer.SetPrinterIndex(1);  // keeps the paper held: Letter
    EXPECT_EQ(printer.PageWidth(), kOfficeA4Letter.pageWidth);
    const auto a4 = PrintOne(printer, [&](PageCanvas& canvas) { canvas.DrawScaled(Rect{0, 0, 60, 40}, bitmap); });

    EXPECT_EQ(letter.printer, "Generic-PDF");
    EXPECT_EQ(letter.attributes.at("media"), "Letter");
    // Its PPD asks for a PJL header, written from the PPD fetched from the server.
    EXPECT_EQ(letter.attributes.at("document-format"), "application/vnd.cups-pdf");
    ExpectPlacement(letter, kGenericPdf, Rect{0, 0, 60, 40}, Rect{0, 0, 60, 40}, true);

    EXPECT_EQ(a4.printer, "Office-A4");
    EXPECT_EQ(a4.attributes.at("media"), "Letter");
    EXPECT_EQ(a4.attributes.at("job-name"), "");
    // Print-ready only when the queue's PPD was fetched from the server and read.
    EXPECT_EQ(a4.attributes.at("document-format"), "application/vnd.cups-pdf");
    ExpectPlacement(a4, kOfficeA4Letter, Rect{0, 0, 60, 40}, Rect{0, 0, 60, 40}, true);
}

INSTANTIATE_TEST_SUITE_P(Routes, PrintServerTest, testing::Values(
    ServerCase{"local socket in CUPS_SERVER", Route::SocketInCupsServer},
    ServerCase{"127.0.0.1 and port in CUPS_SERVER", Route::LoopbackInCupsServer},
    ServerCase{"127.0.0.1 and port as ServerName in client.conf", Route::LoopbackInClientConf}));

}  // namespace
