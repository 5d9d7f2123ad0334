// Another release of the peer, so its files name another library.
[assembly: System.Reflection.AssemblyVersion("2.3.0.0")]
