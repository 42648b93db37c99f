#!/usr/bin/env python3
"""Writes the invented sample files relais.dat, digi.dat and kanal.txt.

Every call sign is fictitious (prefixes QQ and QX); the towns are real and
their locators are computed from approximate town coordinates. Run it from
any directory; the files are written beside this script. Nothing in the
build depends on it: the generated files are kept in the repository.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Channel name -> (RX, TX) in MHz, as the user's radio needs them.
CHANNELS = {
    "RV48": ("145.6000", "145.0000"),
    "RV50": ("145.6250", "145.0250"),
    "RV52": ("145.6500", "145.0500"),
    "RV54": ("145.6750", "145.0750"),
    "R3X": ("145.6875", "145.0875"),
    "RV56": ("145.7000", "145.1000"),
    "RV58": ("145.7250", "145.1250"),
    "R5X": ("145.7375", "145.1375"),
    "RV60": ("145.7500", "145.1500"),
    "RV62": ("145.7750", "145.1750"),
    "RU692": ("438.6500", "431.0500"),
    "RU694": ("438.6750", "431.0750"),
    "RU696": ("438.7000", "431.1000"),
    "RU698": ("438.7250", "431.1250"),
    "RU700": ("438.7500", "431.1500"),
    "RU702": ("438.7750", "431.1750"),
    "RU704": ("438.8000", "431.2000"),
    "RU710": ("438.8750", "431.2750"),
    "RU718": ("438.9750", "431.3750"),
    "RU720": ("439.0000", "431.4000"),
    "APRS": ("144.8000", "144.8000"),
    "P2M": ("144.6750", "144.6750"),
    "PR430": ("430.6750", "430.6750"),
    "PR433": ("433.6250", "433.6250"),
    "PR438": ("438.3000", "430.7000"),
}

# Place, latitude, longitude, call, channel, modulation.
REPEATERS = [
    ("Dresden Fernsehturm", 51.036, 13.839, "QQ0DRS", "RU692", "FM "),
    ("Dresden Nord", 51.100, 13.750, "QQ0DRN", "RV58", "FM "),
    ("Meißen Burgberg", 51.163, 13.472, "QQ0MEI", "RV52", "FM "),
    ("Riesa", 51.307, 13.293, "QQ0RIE", "R3X", "FM "),
    ("Großenhain", 51.289, 13.533, "QQ0GRH", "RU696", "C4F"),
    ("Elsterwerda", 51.459, 13.522, "QQ0ELW", "RV56", "FM "),
    ("Torgau", 51.560, 13.005, "QQ0TOR", "RV60", "FM "),
    ("Leipzig Zentrum", 51.340, 12.375, "QQ0LPZ", "RU700", "DMR"),
    ("Leipzig-Grünau", 51.318, 12.283, "QQ0LPG", "RV62", "FM "),
    ("Chemnitz", 50.833, 12.924, "QQ0CHE", "RU694", "FM "),
    ("Cottbus", 51.756, 14.333, "QQ0COT", "RV54", "FM "),
    ("Hoyerswerda", 51.437, 14.243, "QQ0HOY", "RU698", "C4F"),
    ("Bautzen", 51.181, 14.424, "QQ0BZN", "RV50", "FM "),
    ("Görlitz Landeskrone", 51.153, 14.987, "QQ0GOE", "RU702", "FM "),
    ("Zittau", 50.896, 14.807, "QQ0ZIT", "R5X", "FM "),
    ("Berlin Alexanderplatz", 52.520, 13.405, "QQ0BLN", "RU704", "DMR"),
    ("Berlin-Spandau", 52.535, 13.200, "QQ0BLS", "RV58", "FM "),
    ("Potsdam", 52.391, 13.065, "QQ0POT", "RV52", "FM "),
    ("Frankfurt (Oder)", 52.347, 14.551, "QQ0FFO", "RU710", "FM "),
    ("Halle (Saale)", 51.483, 11.970, "QQ0HAL", "RV56", "FM "),
    ("Dessau", 51.838, 12.246, "QQ0DES", "RU718", "C4F"),
    ("Lutherstadt Wittenberg", 51.866, 12.649, "QQ0WIT", "RV48", "FM "),
    ("Freiberg", 50.912, 13.343, "QQ0FRG", "RV62", "FM "),
    ("Pirna", 50.958, 13.938, "QQ0PIR", "RU720", "FM "),
    ("Zwickau", 50.718, 12.496, "QQ0ZWI", "RV60", "FM "),
    ("Plauen", 50.495, 12.138, "QQ0PLA", "RU692", "FM "),
    ("Magdeburg", 52.131, 11.640, "QQ0MAG", "RV54", "FM "),
    ("Gera", 50.881, 12.082, "QQ0GER", "RU696", "DMR"),
    ("Jena", 50.927, 11.589, "QQ0JEN", "R3X", "FM "),
    ("Usti nad Labem", 50.661, 14.032, "QX0UST", "RV50", "FM "),
    ("Liberec Jested", 50.732, 14.984, "QX0LIB", "RU694", "FM "),
    ("Praha", 50.075, 14.437, "QX0PRA", "RU700", "FM "),
    ("Zielona Góra", 51.935, 15.506, "QX0ZIE", "RV58", "FM "),
    ("Luckau", 51.853, 13.708, "QQ0LUC", "RU698", "FM "),
    ("Finsterwalde", 51.633, 13.707, "QQ0FIN", "RV62", "FM "),
    ("Senftenberg", 51.525, 14.001, "QQ0SFB", "R5X", "FM "),
    ("Weißwasser", 51.503, 14.638, "QQ0WSW", "RV52", "FM "),
    ("Lübben", 51.942, 13.892, "QQ0LUE", "RU702", "C4F"),
    ("Jüterbog", 51.998, 13.074, "QQ0JUE", "RV56", "FM "),
    ("Grimma", 51.236, 12.725, "QQ0GRI", "RU704", "FM "),
    ("Döbeln", 51.122, 13.115, "QQ0DOE", "RV48", "FM "),
    ("Oschatz Collm", 51.309, 13.081, "QQ0OSZ", "RU710", "FM "),
    ("Eilenburg", 51.461, 12.634, "QQ0EIL", "RV60", "FM "),
    ("Bitterfeld", 51.623, 12.326, "QQ0BIT", "R3X", "FM "),
    ("Annaberg-Buchholz", 50.580, 13.003, "QQ0ANN", "RU718", "FM "),
    ("Fichtelberg", 50.429, 12.954, "QQ0FIB", "RV54", "FM "),
    ("Kamenz", 51.268, 14.094, "QQ0KAM", "RU720", "DMR"),
    ("Brandenburg an der Havel", 52.412, 12.532, "QQ0BRB", "RV50", "FM "),
    ("Eberswalde", 52.834, 13.822, "QQ0EBW", "RU692", "FM "),
    ("Guben", 51.949, 14.717, "QQ0GUB", "RV62", "FM "),
    ("Karlovy Vary", 50.231, 12.872, "QX0KVA", "RU694", "FM "),
    ("Hamburg", 53.551, 9.994, "QQ0HAM", "RV58", "FM "),
    ("München", 48.137, 11.575, "QQ0MUC", "RU700", "DMR"),
    ("Köln", 50.938, 6.960, "QQ0KOE", "RV48", "FM "),
    ("Frankfurt am Main", 50.110, 8.682, "QQ0FFM", "RU696", "FM "),
    ("Hannover", 52.375, 9.732, "QQ0HAN", "RV52", "FM "),
    ("Nürnberg", 49.452, 11.077, "QQ0NUE", "RU698", "C4F"),
    ("Erfurt", 50.978, 11.029, "QQ0ERF", "RV56", "FM "),
    ("Rostock", 54.092, 12.099, "QQ0ROS", "RU702", "FM "),
    ("Schwerin", 53.636, 11.401, "QQ0SWN", "RV60", "FM "),
    ("Szczecin", 53.428, 14.553, "QX0SZC", "RU704", "FM "),
    ("Wroclaw", 51.108, 17.039, "QX0WRO", "RV54", "FM "),
    ("Hof", 50.313, 11.912, "QQ0HOF", "R5X", "FM "),
    ("Bayreuth", 49.946, 11.578, "QQ0BAY", "RU710", "FM "),
    ("Kassel", 51.313, 9.480, "QQ0KAS", "RV62", "FM "),
    ("Göttingen", 51.541, 9.916, "QQ0GOT", "RU718", "FM "),
    ("Braunschweig", 52.269, 10.521, "QQ0BRS", "RV50", "FM "),
    ("Neubrandenburg", 53.557, 13.261, "QQ0NBG", "RU720", "FM "),
    ("Plzen", 49.738, 13.373, "QX0PLZ", "RV58", "FM "),
    ("Poznan", 52.406, 16.925, "QX0POZ", "RU692", "FM "),
]

DIGIPEATERS = [
    ("Dresden Hochhaus", 51.049, 13.734, "QX0DRS-1", "APRS", "AFS"),
    ("Riesa Wasserturm", 51.300, 13.300, "QX0RIE-2", "PR438", "FSK"),
    ("Meißen", 51.163, 13.472, "QX0MEI-1", "P2M", "AFS"),
    ("Leipzig", 51.340, 12.375, "QX0LPZ-1", "APRS", "AFS"),
    ("Chemnitz", 50.833, 12.924, "QX0CHE-3", "PR433", "FSK"),
    ("Cottbus", 51.756, 14.333, "QX0COT-1", "APRS", "AFS"),
    ("Bautzen", 51.181, 14.424, "QX0BZN-2", "PR430", "FSK"),
    ("Görlitz", 51.153, 14.987, "QX0GOE-1", "APRS", "AFS"),
    ("Berlin", 52.520, 13.405, "QX0BLN-10", "PR438", "FSK"),
    ("Potsdam", 52.391, 13.065, "QX0POT-1", "APRS", "AFS"),
    ("Halle (Saale)", 51.483, 11.970, "QX0HAL-2", "P2M", "AFS"),
    ("Magdeburg", 52.131, 11.640, "QX0MAG-1", "APRS", "AFS"),
    ("Zwickau", 50.718, 12.496, "QX0ZWI-1", "PR433", "FSK"),
    ("Freiberg", 50.912, 13.343, "QX0FRG-1", "APRS", "AFS"),
    ("Torgau", 51.560, 13.005, "QX0TOR-2", "PR430", "FSK"),
    ("Hoyerswerda", 51.437, 14.243, "QX0HOY-1", "APRS", "AFS"),
    ("Großenhain", 51.289, 13.533, "QX0GRH-1", "P2M", "AFS"),
    ("Pirna", 50.958, 13.938, "QX0PIR-1", "APRS", "AFS"),
    ("Lutherstadt Wittenberg", 51.866, 12.649, "QX0WIT-1", "PR438", "FSK"),
    ("Dessau", 51.838, 12.246, "QX0DES-1", "APRS", "AFS"),
    ("Senftenberg", 51.525, 14.001, "QX0SFB-2", "PR433", "FSK"),
    ("Kamenz", 51.268, 14.094, "QX0KAM-1", "APRS", "AFS"),
    ("Grimma", 51.236, 12.725, "QX0GRI-1", "P2M", "AFS"),
    ("Hamburg", 53.551, 9.994, "QX0HAM-1", "APRS", "AFS"),
    ("München", 48.137, 11.575, "QX0MUC-1", "PR438", "FSK"),
    ("Erfurt", 50.978, 11.029, "QX0ERF-1", "APRS", "AFS"),
    ("Rostock", 54.092, 12.099, "QX0ROS-1", "PR430", "FSK"),
    ("Kassel", 51.313, 9.480, "QX0KAS-1", "APRS", "AFS"),
]


def locator(lat, lon):
    """The six-character Maidenhead locator of a position."""
    x, y = lon + 180.0, lat + 90.0
    return (chr(ord("A") + int(x // 20)) + chr(ord("A") + int(y // 10)) +
            str(int((x % 20) // 2)) + str(int(y % 10)) +
            chr(ord("A") + int((x % 2) * 12)) + chr(ord("A") + int((y % 1) * 24)))


def field(text, width):
    assert len(text) <= width, text
    return text.ljust(width)


def record(lat, lon, place, call, channel, kind, mod, index):
    responsible = "QX%d%s%s" % (index % 10, chr(65 + index % 26), chr(65 + index * 7 % 26))
    district = "S%02d" % (index % 40 + 1)
    text = (locator(lat, lon) + " " + field(place, 28) + " " + field(call, 9) + " " +
            field(channel, 5) + "  " + field(kind, 3) + " " + field(mod, 3) + " " +
            field(responsible, 6) + " " + field(district, 3) + " " + "A")
    assert len(text) == 73, text
    assert channel in CHANNELS, channel
    return text + "\r\n"


def write(name, text):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(text.encode("cp437"))


def main():
    header = ("Beispieldaten, alle Rufzeichen erfunden (QQ und QX)\r\n"
              "Loc    QTH (vollständig)            Call      Kanal  Art Mod Verant Dis S TX:\r\n")
    write("relais.dat", header.replace("Beispieldaten", "Relaisliste: Beispieldaten") + "".join(
        record(lat, lon, place, call, ch, "RPT", mod, i)
        for i, (place, lat, lon, call, ch, mod) in enumerate(REPEATERS)))
    write("digi.dat", header.replace("Beispieldaten", "Digipeaterliste: Beispieldaten") + "".join(
        record(lat, lon, place, call, ch, "DIG", mod, i)
        for i, (place, lat, lon, call, ch, mod) in enumerate(DIGIPEATERS)))
    lines = ["Kanaltabelle: Beispieldaten\r\n",
             "Kanal             RX in MHz           TX:\r\n"]
    for name, (rx, tx) in CHANNELS.items():
        line = field(name, 18) + field(rx, 20) + field(tx, 8) + "   "
        assert len(line) == 49
        lines.append(line + "\r\n")
    write("kanal.txt", "".join(lines))


if __name__ == "__main__":
    main()
