// The three record classes of the sticker and player files, as the peer
// declares them: members in this order, marked for the binary serializer.
// Compiled into more than one assembly, so the same classes can be written
// under other library names (and Sticker apart from StickerData).
using System;
using System.Collections.Generic;

#if !NO_STICKER
[Serializable]
public class Sticker
{
    public int stickerNumber;
    public float locationX;
    public float locationY;
    public float locationZ;
    public string name;
}
#endif

#if !STICKER_ONLY
[Serializable]
public class StickerData
{
    public List<Sticker> stickerList;
}

[Serializable]
public class PlayerData
{
    public float health;
    public int level;
}
#endif
