/*
 * Turns an errno value into the German text shown for it. A switch holds the wording, SystemText
 * fills in for numbers the switch lacks, and SystemMessage passes number and text on to
 * SystemErrorText, except for ENOMEM, which has a fixed message of its own. The error comes in as
 * an argument and errno itself is not read here, so a caller has to take errno before another call
 * overwrites it.
 */
#include "SystemMessage.h"

#include <cerrno>

namespace {

// The system's text for error in German, as the C library's German catalogue words it;
// empty for an error no call of the program is expected to give.
const char* GermanText(int error)
{
    // Each text is a string literal, so the pointer stays valid for good and the wording does not
    // depend on the process's locale.
    switch (error) {
    case EPERM:
        return "Die Operation ist nicht erlaubt";
    case ENOENT:
        return "Datei oder Verzeichnis nicht gefunden";
    case EINTR:
        return "Unterbrechung während des Betriebssystemaufrufs";
    case EIO:
        return "Eingabe-/Ausgabefehler";
    case ENXIO:
        return "Kein passendes Gerät bzw. keine passende Adresse gefunden";
    case EBADF:
        return "Ungültiger Dateideskriptor";
    // On Linux EWOULDBLOCK is the same number and lands here too; a case of its own would be a
    // duplicate and not compile.
    case EAGAIN:
        return "Die Ressource ist zur Zeit nicht verfügbar";
    case EACCES:
        return "Keine Berechtigung";
    case EBUSY:
        return "Das Gerät oder die Ressource ist belegt";
    case EEXIST:
        return "Die Datei existiert bereits";
    case ENODEV:
        return "Kein passendes Gerät gefunden";
    case ENOTDIR:
        return "Ist kein Verzeichnis";
    case EISDIR:
        return "Ist ein Verzeichnis";
    case EINVAL:
        return "Das Argument ist ungültig";
    case ENFILE:
        return "Zu viele offene Dateien im System";
    case EMFILE:
        return "Zu viele offene Dateien";
    case EFBIG:
        return "Die Datei ist zu groß";
    case ENOSPC:
        return "Auf dem Gerät ist kein Speicherplatz mehr verfügbar";
    case EROFS:
        return "Das Dateisystem ist nur lesbar";
    case EPIPE:
        return "Datenübergabe unterbrochen (broken pipe)";
    case ENAMETOOLONG:
        return "Der Dateiname ist zu lang";
    case ELOOP:
        return "Zu viele Ebenen aus symbolischen Links";
    case EPROTO:
        return "Protokollfehler";
    case ENETDOWN:
        return "Das Netzwerk ist nicht aktiv";
    case ENETUNREACH:
        return "Das Netzwerk ist nicht erreichbar";
    case ECONNABORTED:
        return "Das Programm verursachte den Abbruch der Verbindung";
    case ECONNRESET:
        return "Die Verbindung wurde vom Kommunikationspartner zurückgesetzt";
    case ENOBUFS:
        return "Kein Hauptspeicher für den Puffer verfügbar";
    case ENOTCONN:
        return "Der Socket ist nicht verbunden";
    case ETIMEDOUT:
        return "Die Wartezeit für die Verbindung ist abgelaufen";
    case ECONNREFUSED:
        return "Verbindungsaufbau abgelehnt";
    case EHOSTDOWN:
        return "Der Rechner ist nicht aktiv";
    case EHOSTUNREACH:
        return "Keine Route zum Zielrechner";
    case ESTALE:
        return "Veraltete Dateizugriffsnummer (file handle)";
    case EDQUOT:
        return "Der zugewiesene Plattenplatz (Quota) ist überschritten";
    // ENOMEM ends here as well, since SystemMessage answers it before asking for a text.
    default:
        return "";
    }
}

}  // namespace

std::string SystemText(int error)
{
    // The empty string is the sign for "not in the switch", so no case may return it as its text:
    // 9999 becomes "Unbekannter Fehler 9999".
    const std::string text = GermanText(error);
    return text.empty() ? "Unbekannter Fehler " + std::to_string(error) : text;
}

std::string SystemMessage(int error)
{
    return error == ENOMEM ? std::string(kOutOfMemory) : SystemErrorText(error, SystemText(error));
}
