// The peer's side of the sticker and player files: writes them with the
// platform's binary serializer, in the shapes the peer's lists take (spare
// capacity, grown lists, nulls), and reads any such file back, printing what
// it holds as one JSON line per file.
//
//   peer.exe write DIR SET   SET: ordinary | other | two (see Write below)
//   peer.exe read FILE...    exit 1 when a file could not be read
//
// Float members are given by their bits, so nothing is lost in printing.
// "digest" is FNV-1a (64 bit) over the non-null stickers in list order: per
// sticker the 32-bit little-endian stickerNumber and the bits of locationX,
// locationY and locationZ, then 0xff for a null name or the name's UTF-8 byte
// count (32-bit little-endian) and its bytes; for a player, over the bits of
// health and the 32-bit little-endian level.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

public static class Peer
{
    static readonly string[] Names = { "cat", "dog", "owl", "frog", "star" };

    static Sticker Make(float x, float y, float z, string name, int number = 0)
    {
        var s = new Sticker();
        s.stickerNumber = number;
        s.locationX = x;
        s.locationY = y;
        s.locationZ = z;
        s.name = name;
        return s;
    }

    static StickerData Data(List<Sticker> list)
    {
        var d = new StickerData();
        d.stickerList = list;
        return d;
    }

    static PlayerData Player(float health, int level)
    {
        var p = new PlayerData();
        p.health = health;
        p.level = level;
        return p;
    }

    // A list grown by Add alone, as a screen grows it: its capacity doubles from 4.
    static List<Sticker> Grown(int count)
    {
        var list = new List<Sticker>();
        for (int i = 0; i < count; ++i)
            list.Add(Make(i * 0.25f - 1000f, (i % 7) * 1.1f - 3f, (i % 3) * -0.5f, Names[i % Names.Length]));
        return list;
    }

    static List<Sticker> Two()
    {
        var list = new List<Sticker>();
        list.Add(Make(1.5f, -2f, 0f, "cat"));
        list.Add(Make(-3.25f, 1f, 0f, "star"));
        return list;
    }

    static void Save(string dir, string file, object graph)
    {
        using (var f = File.Create(Path.Combine(dir, file)))
            new BinaryFormatter().Serialize(f, graph);
    }

    static void Write(string dir, string set)
    {
        switch (set)
        {
        case "ordinary":
            Save(dir, "stickers_0.dat", Data(new List<Sticker>()));
            Save(dir, "stickers_1.dat", Data(Grown(1)));
            Save(dir, "stickers_2.dat", Data(Two()));
            Save(dir, "stickers_1000.dat", Data(Grown(1000)));
            Save(dir, "stickers_10000.dat", Data(Grown(10000)));
            {
                var list = new List<Sticker>();
                string cat = "cat";
                list.Add(Make(1, 0, 0, cat));
                list.Add(Make(2, 0, 0, cat));                            // the same string: written once
                list.Add(Make(3, 0, 0, new string(cat.ToCharArray())));  // an equal one: written again
                list.Add(Make(4, 0, 0, null));
                list.Add(Make(5, 0, 0, cat));
                Save(dir, "shared_names.dat", Data(list));
            }
            {
                var list = new List<Sticker>();
                for (int i = 0; i < 3; ++i) list.Add(Make(i, -i, 0, null));
                Save(dir, "null_names.dat", Data(list));
            }
            {
                var list = new List<Sticker>();
                list.Add(Make(0, 0, 0, "\u00e9toile \u2605"));
                list.Add(Make(1, 0, 0, "\U0001F431 \u043a\u043e\u0442"));
                list.Add(Make(2, 0, 0, "\u65e5\u672c\u8a9e"));
                list.Add(Make(3, 0, 0, ""));
                Save(dir, "non_ascii.dat", Data(list));
            }
            {
                var list = new List<Sticker>();
                list.Add(Make(float.NaN, float.PositiveInfinity, float.NegativeInfinity, "nan", -7));
                list.Add(Make(-0f, float.Epsilon, float.MaxValue, "edges", int.MaxValue));
                list.Add(Make(float.MinValue, 1e-38f, 0.1f, "small", int.MinValue));
                Save(dir, "nan_inf.dat", Data(list));
            }
            Save(dir, "player.dat", Player(2.5f, 4));
            Save(dir, "player_nan.dat", Player(float.NaN, int.MinValue));
            Save(dir, "player_infinite.dat", Player(float.NegativeInfinity, int.MaxValue));
            {
                var list = new List<Sticker>(1000);
                list.AddRange(Two());
                Save(dir, "spare_1000_holding_2.dat", Data(list));
            }
            {
                var list = new List<Sticker>(128);
                list.Add(Make(7, 8, 9, "owl"));
                Save(dir, "capacity_128_holding_1.dat", Data(list));
            }
            {
                var list = new List<Sticker>(300);
                list.Add(Make(7, 8, 9, "owl"));
                Save(dir, "capacity_300_holding_1.dat", Data(list));
            }
            {
                var list = Grown(200);
                list.Clear();
                Save(dir, "cleared_after_200.dat", Data(list));
            }
            {
                var list = Grown(200);
                list.RemoveRange(2, 198);
                Save(dir, "shrunk_200_to_2.dat", Data(list));
            }
            Save(dir, "grown_8193.dat", Data(Grown(8193)));
            Save(dir, "null_list.dat", Data(null));
            {
                var list = Two();
                list.Insert(1, null);
                Save(dir, "null_element.dat", Data(list));
            }
            {
                var list = Two();
                list.InsertRange(1, new Sticker[] { null, null, null });
                list.Add(null);
                Save(dir, "null_elements_runs.dat", Data(list));
            }
            {
                var list = new List<Sticker>();
                list.Add(null);
                list.Add(null);
                Save(dir, "only_null_elements.dat", Data(list));
            }
            break;
        case "other":
            Save(dir, "other_library.dat", Data(Two()));
            Save(dir, "other_library_player.dat", Player(0.75f, 12));
            break;
        case "two":
            Save(dir, "two_libraries.dat", Data(Two()));
            Save(dir, "two_libraries_empty.dat", Data(new List<Sticker>()));
            Save(dir, "two_libraries_grown.dat", Data(Grown(300)));
            break;
        default:
            throw new ArgumentException("no set " + set);
        }
    }

    // ---- reading back

    static string Json(string s)
    {
        if (s == null) return "null";
        var b = new StringBuilder("\"");
        foreach (char c in s)
        {
            if (c == '"') b.Append("\\\"");
            else if (c == '\\') b.Append("\\\\");
            else if (c < 0x20 || c > 0x7e) b.Append("\\u").Append(((int)c).ToString("x4"));
            else b.Append(c);
        }
        return b.Append('"').ToString();
    }

    static uint Bits(float f) { return BitConverter.ToUInt32(BitConverter.GetBytes(f), 0); }

    static string Float(float f)
    {
        return Bits(f).ToString(CultureInfo.InvariantCulture);
    }

    class Digest
    {
        ulong h = 14695981039346656037UL;
        public void Byte(byte b) { h = (h ^ b) * 1099511628211UL; }
        public void U32(uint v) { for (int i = 0; i < 4; ++i) Byte((byte)(v >> (8 * i))); }
        public ulong Value { get { return h; } }
    }

    static string Describe(string file, object graph)
    {
        var b = new StringBuilder();
        b.Append("{\"file\": ").Append(Json(Path.GetFileName(file)));
        var data = graph as StickerData;
        var player = graph as PlayerData;
        if (data != null)
        {
            b.Append(", \"kind\": \"stickers\"");
            b.Append(", \"library\": ").Append(Json(typeof(StickerData).Assembly.FullName));
            b.Append(", \"stickerLibrary\": ").Append(Json(typeof(Sticker).Assembly.FullName));
            var list = data.stickerList;
            if (list == null)
            {
                b.Append(", \"capacity\": null, \"count\": 0, \"nullElements\": 0, \"digest\": \"")
                    .Append(new Digest().Value.ToString("x16")).Append("\", \"stickerList\": null}");
                return b.ToString();
            }
            var d = new Digest();
            int nulls = 0;
            foreach (var s in list)
            {
                if (s == null) { ++nulls; continue; }
                d.U32((uint)s.stickerNumber);
                d.U32(Bits(s.locationX));
                d.U32(Bits(s.locationY));
                d.U32(Bits(s.locationZ));
                if (s.name == null) { d.Byte(0xff); continue; }
                var utf8 = Encoding.UTF8.GetBytes(s.name);
                d.U32((uint)utf8.Length);
                foreach (var c in utf8) d.Byte(c);
            }
            b.Append(", \"capacity\": ").Append(list.Capacity);
            b.Append(", \"count\": ").Append(list.Count - nulls);
            b.Append(", \"nullElements\": ").Append(nulls);
            b.Append(", \"digest\": \"").Append(d.Value.ToString("x16")).Append('"');
            if (list.Count <= 50)
            {
                b.Append(", \"stickerList\": [");
                for (int i = 0; i < list.Count; ++i)
                {
                    var s = list[i];
                    if (i > 0) b.Append(", ");
                    if (s == null) { b.Append("null"); continue; }
                    b.Append("{\"stickerNumber\": ").Append(s.stickerNumber)
                        .Append(", \"locationX\": ").Append(Float(s.locationX))
                        .Append(", \"locationY\": ").Append(Float(s.locationY))
                        .Append(", \"locationZ\": ").Append(Float(s.locationZ))
                        .Append(", \"name\": ").Append(Json(s.name)).Append('}');
                }
                b.Append(']');
            }
            return b.Append('}').ToString();
        }
        if (player != null)
        {
            b.Append(", \"kind\": \"player\"");
            b.Append(", \"library\": ").Append(Json(typeof(PlayerData).Assembly.FullName));
            var d = new Digest();
            d.U32(Bits(player.health));
            d.U32((uint)player.level);
            b.Append(", \"digest\": \"").Append(d.Value.ToString("x16")).Append('"');
            b.Append(", \"health\": ").Append(Float(player.health));
            b.Append(", \"level\": ").Append(player.level);
            return b.Append('}').ToString();
        }
        return b.Append(", \"error\": ").Append(Json("a " + (graph == null ? "null" : graph.GetType().FullName))).Append('}').ToString();
    }

    public static int Main(string[] args)
    {
        if (args.Length == 3 && args[0] == "write")
        {
            Write(args[1], args[2]);
            return 0;
        }
        if (args.Length >= 2 && args[0] == "read")
        {
            int failed = 0;
            for (int i = 1; i < args.Length; ++i)
            {
                try
                {
                    using (var f = File.OpenRead(args[i]))
                        Console.WriteLine(Describe(args[i], new BinaryFormatter().Deserialize(f)));
                }
                catch (Exception e)
                {
                    ++failed;
                    Console.WriteLine("{\"file\": " + Json(Path.GetFileName(args[i])) + ", \"error\": " +
                                      Json(e.GetType().Name + ": " + e.Message.Replace('\n', ' ')) + "}");
                }
            }
            return failed == 0 ? 0 : 1;
        }
        Console.Error.WriteLine("usage: peer.exe write DIR ordinary|other|two | peer.exe read FILE...");
        return 2;
    }
}
